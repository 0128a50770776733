#pragma once
// Colours, fonts and drawing commands of the control models on Qt.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

#include "widgets/Canvas.h"
#include "widgets/Graphics.h"

namespace vd {

inline QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline QString ToQString(const std::string& s) { return QString::fromStdString(s); }

// An installed family for a Windows font name: the name itself when it is
// installed, else a sans font ("MS Shell Dlg 2", "Tahoma", ...) or a CJK
// font for Chinese names, else the system's general font.
QString ResolveFontFamily(const std::string& name);
// The font with fallback families, so Chinese text takes a Simplified
// Chinese face whatever the first family is.
QFont ToQFont(const TFont& font);

// A caption as drawn: "\r\n" and "\r" become line breaks.
QString DisplayText(const std::string& text);
// The size the text takes in the font, lines and access-key marks considered.
QSize TextExtent(const TFont& font, const std::string& text);

// Where text placed in box by TextFlags lies when drawn (as ReplayCommands
// draws a TextRect); it reaches past box when the text does not fit.
QRect TextBounds(const TFont& font, const TRect& box, const std::string& text, unsigned flags);

// Draws the commands in order; coordinates are the painter's.
void ReplayCommands(QPainter& painter, const std::vector<TDrawCommand>& commands);

}  // namespace vd
