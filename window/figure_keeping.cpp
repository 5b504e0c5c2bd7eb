/*
 * Free functions that take a figure out of the program: each paints it again from its code through
 * KeptImage, then writes it as a PNG or hands it to the clipboard; CopyCode copies only the code,
 * as text. SaveFigureAs puts a file dialog in front of SaveFigure.
 */
#include "window/figure_keeping.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include "figure/figure_picture.h"
#include "image/figure_image.h"
#include "image/png_file.h"
#include "window/kept_folders.h"

QImage KeptImage(const tavelune::CodedFigure& figure, double scale) {
  return FigureImage(*tavelune::PaintedFigure(figure, scale), figure.Code());
}

QString SaveFigure(const tavelune::CodedFigure& figure, double scale, const QString& path) {
  return WritePng(KeptImage(figure, scale), path);
}

QString SaveFigureAs(QWidget* parent, const tavelune::CodedFigure& figure, double scale) {
  QFileDialog dialog(parent, QWidget::tr("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QWidget::tr("PNG images (*.png)"));
  dialog.setDefaultSuffix("png");
  dialog.setDirectory(StartFolder("pictures", QStandardPaths::PicturesLocation));
  // The suggested file name carries the code, as tavelune-<code>.png, so a saved file names its
  // figure.
  dialog.selectFile(QString("tavelune-%1.png").arg(QString::fromStdString(figure.Code())));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().constFirst();
  const QString failure = SaveFigure(figure, scale, path);
  // The folder is remembered only after a successful write, so a path that failed is not offered
  // as the next starting folder.
  if (failure.isEmpty()) RememberFolder("pictures", path);
  return failure;
}

void CopyFigure(const tavelune::CodedFigure& figure, double scale) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(KeptImage(figure, scale));
}

void CopyCode(const std::optional<std::string>& code) {
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && code) clipboard->setText(QString::fromStdString(*code));
}
