/*
 * Asks for a video's file, side and painting time, then writes the video on a thread of its own
 * under a progress dialog that can cancel it. AskForVideo starts from the last folder, suffix and
 * side the user chose, keeps the dialog open until the name ends in a known video suffix, and
 * fills a VideoRequest. ExportVideo hands that request to a VideoExport parented to the window and
 * wires up progress, cancel and the outcome, which arrive queued on the window's thread.
 */
#include "window/video_export.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "figure/show_pace.h"
#include "surface/raster_surface.h"
#include "video/video_format.h"
#include "window/kept_folders.h"

namespace {

// Bounds of the side spin box, in pixels.
constexpr int kSmallestSide = 125;
constexpr char kSideSetting[] = "export/side";
// The last suffix chosen builds the next default name, so the same kind of video is offered again.
constexpr char kSuffixSetting[] = "export/suffix";
constexpr int kLargestSide = 4000;

// The first filter shows every kind and the others show one; the suffix of the name is what
// chooses the format.
QString NameFilters() {
  return QWidget::tr("Videos (*.mp4 *.webm *.gif *.apng *.mkv);;MP4, H.264 (*.mp4);;WebM, VP9 (*.webm);;GIF (*.gif);;"
                     "Animated PNG, lossless (*.apng);;Matroska, PNG frames, lossless (*.mkv)");
}

// The file, the size and the seconds, asked in one small dialog; false where the user cancels.
bool AskForVideo(QWidget* window, const tavelune::CodedFigure& figure, double watch_seconds,
                 tavelune::VideoRequest& request, QString& path) {
  QDialog dialog(window);
  dialog.setWindowTitle(QWidget::tr("Export Video"));
  QSettings settings;
  const QString folder = StartFolder("videos", QStandardPaths::MoviesLocation);
  const QString suffix = settings.value(kSuffixSetting, "mp4").toString();
  // The default name comes from the figure's code and the kept suffix, in the start folder.
  auto* file = new QLineEdit(QDir(folder).filePath(QString("tavelune-%1.%2").arg(QString::fromStdString(figure.Code()), suffix)));
  file->setMinimumWidth(file->fontMetrics().horizontalAdvance(file->text() + "MMMM"));
  auto* browse = new QPushButton(QWidget::tr("Browse\u2026"));
  auto* side = new QSpinBox;
  side->setRange(kSmallestSide, kLargestSide);
  side->setValue(settings.value(kSideSetting, tavelune::FigureSide(tavelune::VideoRequest::kDefaultScale)).toInt());
  side->setSuffix(QWidget::tr(" pixels"));
  auto* seconds = new QDoubleSpinBox;
  seconds->setRange(tavelune::ShowPace::kLeastWatchSeconds, tavelune::ShowPace::kMostWatchSeconds);
  seconds->setDecimals(1);
  // The window's own watch time where there is one; 0 falls back to the default.
  seconds->setValue(watch_seconds > 0 ? watch_seconds : tavelune::VideoRequest::kDefaultWatchSeconds);
  seconds->setSuffix(QWidget::tr(" s"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QWidget::tr("Export"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout(&dialog);
  form->addRow(QWidget::tr("File:"), fileRow);
  form->addRow(QWidget::tr("Size:"), side);
  form->addRow(QWidget::tr("Painting over:"), seconds);
  form->addRow(buttons);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, QWidget::tr("Export Video"), file->text(), NameFilters());
    if (!chosen.isEmpty()) file->setText(chosen);
  });
  // Accepts only when the completed name maps to a format; otherwise a warning appears and the
  // dialog stays open, showing the completed name.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    file->setText(CompletedPath(file->text(), folder, suffix));
    const tavelune::VideoFormat* format = tavelune::VideoFormatOfPath(QFile::encodeName(file->text()).toStdString());
    if (format) return dialog.accept();
    QMessageBox::warning(&dialog, QWidget::tr("Export Video"),
                         QWidget::tr("The name says which kind of video to write: end it in %1.")
                             .arg(QString::fromStdString(tavelune::VideoSuffixes())));
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  path = file->text();
  settings.setValue(kSideSetting, side->value());
  // Lower-cased, so a file ending in .MP4 offers mp4 next time.
  settings.setValue(kSuffixSetting, QFileInfo(path).suffix().toLower());
  RememberFolder("videos", path);
  request.figure = figure;
  // Looked up again from the final path; it is not null, since accepting required a format.
  request.format = tavelune::VideoFormatOfPath(QFile::encodeName(path).toStdString());
  // The side against the 500-pixel surface: 1000 pixels gives a scale of 2.0.
  request.scale = side->value() / double(tavelune::RasterSurface::kSize);
  request.watch_seconds = seconds->value();
  return true;
}

}  // namespace

VideoExport::VideoExport(const tavelune::VideoRequest& request, const QString& path, QObject* parent)
    : QObject(parent), request_(request), path_(path) {
  // Registered so that finished() can carry a VideoOutcome across threads by a queued connection.
  qRegisterMetaType<tavelune::VideoOutcome>();
}

VideoExport::~VideoExport() {
  // Cancel first: the writer's next progress call returns false, and the thread ends before the
  // members go.
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void VideoExport::Start() {
  thread_ = std::thread([this] {
    const tavelune::VideoOutcome outcome =
        tavelune::WriteVideo(request_, QFile::encodeName(path_).toStdString(), [this](long done, long total) {
          // Counts are narrowed to int for the progress dialog.
          emit progressed(static_cast<int>(done), static_cast<int>(total));
          return !cancelled_;
        });
    // Emitted from the worker thread whatever the outcome; the window's handler decides from
    // outcome.result.
    emit finished(outcome);
  });
}

void ExportVideo(QWidget* window, const tavelune::CodedFigure& figure, double watch_seconds) {
  tavelune::VideoRequest request;
  QString path;
  if (!AskForVideo(window, figure, watch_seconds, request, path)) return;
  auto* job = new VideoExport(request, path, window);
  auto* progress = new QProgressDialog(QWidget::tr("Writing %1\u2026").arg(QFileInfo(path).fileName()),
                                       QWidget::tr("Cancel"), 0, 1, window);
  progress->setWindowTitle(QWidget::tr("Export Video"));
  progress->setMinimumDuration(0);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  QObject::connect(progress, &QProgressDialog::canceled, job, &VideoExport::Cancel);
  // Only the writer knows the total, so each report also sets the maximum.
  QObject::connect(job, &VideoExport::progressed, progress, [progress](int done, int total) {
    progress->setMaximum(total);
    progress->setValue(done);
  });
  QObject::connect(job, &VideoExport::finished, window, [window, job, progress](const tavelune::VideoOutcome& outcome) {
    progress->deleteLater();
    job->deleteLater();
    // Only a failure is reported; any other result closes the dialog without a message.
    if (outcome.result == tavelune::VideoOutcome::kFailed) {
      QMessageBox::warning(window, QWidget::tr("Export Video"), QString::fromLocal8Bit(outcome.message.c_str()));
    }
  });
  job->Start();
}
