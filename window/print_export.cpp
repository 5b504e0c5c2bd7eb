/*
 * Asks for a print's paper or side, resolution and file, then writes the figure as a PNG on a
 * thread of its own while a progress dialog follows it. AskForPrint fills a PrintChoice from a
 * modal dialog and keeps the size, resolution and folder for next time. SaveForPrint then makes a
 * PrintExport parented to the window, wires the dialog's Cancel to it and its signals back to the
 * dialog, and starts it. The job emits its signals from its own thread, so they reach the window's
 * objects queued, and the finished handler deletes both job and dialog.
 */
#include "window/print_export.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <cmath>

#include "image/print_png.h"
#include "image/print_size.h"
#include "surface/raster_surface.h"
#include "window/kept_folders.h"

namespace {

// Keys under which the last chosen paper and resolution are kept between runs, read back as the
// dialog's starting values.
constexpr char kSizeSetting[] = "print/size";
constexpr char kPpiSetting[] = "print/ppi";
// The sizes offered; a kept size not in this list leaves the combo box on its first entry.
constexpr const char* kSizes[] = {"A4", "A3", "A2", "A1", "A0", "Letter", "Tabloid", "30cm", "50cm", "1m"};

struct PrintChoice {
  QString path;
  int side = 0;
  double ppi = tavelune::kPrintPpi;
};

// The side in pixels that `size` makes at `ppi`, or 0 beyond the largest.
int SideOf(const QString& size, int ppi) {
  const std::optional<tavelune::PrintSize> print = tavelune::ParsePrintSize(size.toStdString());
  const long side = print ? print->Pixels(ppi) : 0;
  // An unparsable size and a side beyond kMaxPrintSide both come out as 0, which the dialog reads
  // as "cannot save".
  return side >= 1 && side <= tavelune::RasterSurface::kMaxPrintSide ? int(side) : 0;
}

// The size, the pixels per inch and the file, asked in one small dialog; false where the user cancels.
bool AskForPrint(QWidget* window, const tavelune::CodedFigure& figure, PrintChoice& choice) {
  QDialog dialog(window);
  dialog.setWindowTitle(QWidget::tr("Save for Print"));
  QSettings settings;
  auto* size = new QComboBox;
  for (const char* name : kSizes) size->addItem(name);
  size->setCurrentText(settings.value(kSizeSetting, "A3").toString());
  auto* ppi = new QSpinBox;
  ppi->setRange(72, 1200);
  ppi->setValue(settings.value(kPpiSetting, int(tavelune::kPrintPpi)).toInt());
  ppi->setSuffix(QWidget::tr(" pixels per inch"));
  auto* pixels = new QLabel;
  const QString folder = StartFolder("pictures", QStandardPaths::PicturesLocation);
  auto* file = new QLineEdit;
  auto* browse = new QPushButton(QWidget::tr("Browse\u2026"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QWidget::tr("Save"));
  // Recomputes the pixel count, enables Save only for a side within bounds, and rewrites the file
  // name from the figure's code and the size. It runs on every change of size or resolution, so a
  // changed size also replaces a name typed or browsed before.
  const auto update = [&] {
    const int side = SideOf(size->currentText(), ppi->value());
    pixels->setText(side > 0 ? QWidget::tr("%1 × %1 pixels").arg(side)
                             : QWidget::tr("larger than %1 pixels a side").arg(tavelune::RasterSurface::kMaxPrintSide));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(side > 0);
    file->setText(QDir(folder).filePath(
        QString("tavelune-%1-%2.png").arg(QString::fromStdString(figure.Code()), size->currentText())));
  };
  update();
  // Wide enough for the default path plus a margin of four wide letters.
  file->setMinimumWidth(file->fontMetrics().horizontalAdvance(file->text() + "MMMM"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout(&dialog);
  form->addRow(QWidget::tr("Paper or side:"), size);
  form->addRow(QWidget::tr("Resolution:"), ppi);
  form->addRow(QString(), pixels);
  form->addRow(QWidget::tr("File:"), fileRow);
  form->addRow(buttons);
  QObject::connect(size, &QComboBox::currentTextChanged, &dialog, update);
  QObject::connect(ppi, &QSpinBox::valueChanged, &dialog, update);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    const QString chosen =
        QFileDialog::getSaveFileName(&dialog, QWidget::tr("Save for Print"), file->text(), QWidget::tr("PNG images (*.png)"));
    if (!chosen.isEmpty()) file->setText(chosen);
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Modal, so the lambdas above, which capture locals by reference, run only while those locals
  // live.
  if (dialog.exec() != QDialog::Accepted) return false;
  // A bare name becomes a path in the start folder, and a name without a suffix gets .png.
  choice.path = CompletedPath(file->text(), folder, "png");
  choice.side = SideOf(size->currentText(), ppi->value());
  choice.ppi = ppi->value();
  settings.setValue(kSizeSetting, size->currentText());
  settings.setValue(kPpiSetting, ppi->value());
  RememberFolder("pictures", choice.path);
  // The side is recomputed from the final choice, and a side of 0 is refused here as well as a
  // cancel, so nothing is written for either.
  return choice.side > 0;
}

}  // namespace

PrintExport::PrintExport(const tavelune::CodedFigure& figure, int side, double ppi, const QString& path, QObject* parent)
    : QObject(parent), figure_(figure), side_(side), ppi_(ppi), path_(path) {}

// Setting the flag first makes the writer's next progress call return false and stop; then the
// thread is waited for. A job never started has no thread to join.
PrintExport::~PrintExport() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void PrintExport::Start() {
  // The thread reads the job's members, so the job must outlive it; the destructor's join ensures
  // that.
  thread_ = std::thread([this] {
    // Pixels per pixel of the 500-pixel surface: a 600-pixel print paints at 1.2.
    const double scale = double(side_) / tavelune::RasterSurface::kSize;
    // PNG records density per metre: 300 ppi / 0.0254 = 11811.02, rounded to 11811.
    const int dots_per_metre = static_cast<int>(std::lround(ppi_ / 0.0254));
    const std::string why = tavelune::WritePrintPng(figure_, scale, dots_per_metre, QFile::encodeName(path_).toStdString(),
                                                    [this](int done, int rows) {
                                                      // Called by the writer for each band of rows;
                                                      // returning false asks it to stop, which it reports
                                                      // as kPrintStopped.
                                                      emit progressed(done, rows);
                                                      return !cancelled_;
                                                    });
    // A stop after Cancel is not a failure, so finished carries an empty string then, just as on
    // success.
    const bool failed = !why.empty() && why != tavelune::kPrintStopped;
    emit finished(failed ? QWidget::tr("Cannot write %1: %2").arg(path_, QString::fromLocal8Bit(why.c_str())) : QString());
  });
}

void SaveForPrint(QWidget* window, const tavelune::CodedFigure& figure) {
  PrintChoice choice;
  if (!AskForPrint(window, figure, choice)) return;
  // Parented to the window, and deleted by the finished handler once writing is over, or else with
  // the window.
  auto* job = new PrintExport(figure, choice.side, choice.ppi, choice.path, window);
  auto* progress = new QProgressDialog(QWidget::tr("Writing %1\u2026").arg(QFileInfo(choice.path).fileName()),
                                       QWidget::tr("Cancel"), 0, choice.side, window);
  progress->setWindowTitle(QWidget::tr("Save for Print"));
  // Shown at once and kept up even at the maximum, so only the finished handler takes it down.
  progress->setMinimumDuration(0);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  QObject::connect(progress, &QProgressDialog::canceled, job, &PrintExport::Cancel);
  QObject::connect(job, &PrintExport::progressed, progress, &QProgressDialog::setValue);
  // The window is the context, so this runs queued on the window's thread. deleteLater lets the
  // job's destructor join the ending thread outside the signal.
  QObject::connect(job, &PrintExport::finished, window, [window, job, progress](const QString& failure) {
    progress->deleteLater();
    job->deleteLater();
    if (!failure.isEmpty()) QMessageBox::warning(window, QWidget::tr("Save for Print"), failure);
  });
  job->Start();
}
