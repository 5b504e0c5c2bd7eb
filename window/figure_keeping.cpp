#include "window/figure_keeping.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include "image/figure_image.h"
#include "image/png_file.h"

QString SaveFigure(const tavelune::RasterSurface& surface, const std::optional<std::string>& code, const QString& path) {
  return WritePng(FigureImage(surface, code), path);
}

QString SaveFigureAs(QWidget* parent, const tavelune::RasterSurface& surface, const std::optional<std::string>& code) {
  QFileDialog dialog(parent, QWidget::tr("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QWidget::tr("PNG images (*.png)"));
  dialog.setDefaultSuffix("png");
  dialog.selectFile(QString("tavelune-%1.png").arg(QString::fromStdString(code.value_or("figure"))));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return SaveFigure(surface, code, dialog.selectedFiles().constFirst());
}

void CopyFigure(const tavelune::RasterSurface& surface, const std::optional<std::string>& code) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(FigureImage(surface, code));
}

void CopyCode(const std::optional<std::string>& code) {
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && code) clipboard->setText(QString::fromStdString(*code));
}
