#pragma once
// The font size that the trees give their nodes: the size of the program-wide font
// (platform/win/programfont.h), rounded to a whole number with halves to the even one.

namespace nelbo {

int TreeFontSize();

} // namespace nelbo
