#pragma once

#include <QImage>

#include <string>

namespace ShellTestSupport {

// The bytes of `picture` in an image file format Qt writes ("PNG", "BMP", "JPG").
std::string Encoded(const QImage& picture, const char* format);
// A small picture that no fallback looks like: 12 x 10, a red and a green half.
QImage Sample();
} // namespace ShellTestSupport
