#pragma once

#include <QImage>
#include <QString>

// Writes `image` as PNG at `path`, "-" being standard output, through the one safe way a
// kept file is written (a regular file whole or not at all; a pipe, a device or a link's
// target in place); returns what went wrong, in a sentence, or nothing.
QString WritePng(const QImage& image, const QString& path);
