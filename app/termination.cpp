/*
 * Routes termination signals either into the Qt event loop, through a socket pair whose readable
 * end a QSocketNotifier watches, or straight to removing unfinished outputs and re-raising.
 */
#include "app/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "keeping/safe_output.h"

namespace {

// The handler writes to [0]; the notifier reads from [1].
int wakeUp[2] = {-1, -1};

// A signal handler may do next to nothing: it writes one byte, and the event loop does the rest.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeUp[0], &byte, 1);
}

void RemoveUnfinishedAndEnd(int signal) {
  tavelune::RemoveUnfinishedOutputs();
  std::signal(signal, SIG_DFL);
  // With the default action back in place, re-raising ends the process with the status a signal
  // brings.
  std::raise(signal);
}

void Catch(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume rather than fail.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

void OnTerminationSignals(void (*end)()) {
  // If the pair cannot be made, no handler is installed and the signals keep their default action.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0) return;
  auto* notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [end] {
    char byte;
    [[maybe_unused]] const ssize_t read = ::read(wakeUp[1], &byte, 1);
    end();
  });
  Catch(OnSignal);
}

void RemoveUnfinishedOutputsOnTerminationSignals() { Catch(RemoveUnfinishedAndEnd); }
