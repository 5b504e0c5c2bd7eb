#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "figure/figure_code.h"

// A figure kept: painted again from its code, whole, at `scale` device pixels for each of the
// figure's, with its code in a text chunk, so that what is kept is always the figure its code
// names, whatever the screen shows meanwhile.
QImage KeptImage(const tavelune::CodedFigure& figure, double scale);

// Writes the PNG; returns what went wrong, or nothing.
QString SaveFigure(const tavelune::CodedFigure& figure, double scale, const QString& path);
// Asks for a file name, then saves; what went wrong, or nothing (also when the user cancels).
QString SaveFigureAs(QWidget* parent, const tavelune::CodedFigure& figure, double scale);
// The figure to the clipboard as an image, or its code as text.
void CopyFigure(const tavelune::CodedFigure& figure, double scale);
void CopyCode(const std::optional<std::string>& code);
