#pragma once
// Drawing prepared pages: on the screen, on a printer and into export files.
#include "platform/report/template.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <functional>

class QIODevice;
class QPrinter;

namespace report {

// "sans", "mono" and "serif" become the system's faces; other names are families.
QFont toQFont(const FontSpec &f);
// Height of one text line of the font, in millimetres.
double lineHeightMm(const FontSpec &f);
// Splits the text into the lines it takes in a box of that width (word wrap; a word
// longer than the width is broken), keeping its own line breaks.
QStringList wrapLines(const QString &text, const FontSpec &f, double widthMm);
// True when a text item's text, as it is drawn, stays inside its box: without wrap
// every line no wider than the box, and the lines (wrapped when it wraps) no taller
// than the box. Other items always fit.
bool textFits(const PageItem &item);
// Keeps a text item that would run out of its box inside it: a smaller font, a
// quarter point at a time down to `floorPt`; a text that does not wrap and still does
// not fit then wraps on its words, again from its own size down.
void fitTextInBox(PageItem &item, double floorPt);

// Paints the page on a device of dpi dots per inch (both directions), the paper's
// top left at `origin` (device pixels).
void paintPage(QPainter &p, const PreparedPage &page, double dpi, QPointF origin = {});
// The page as a white image at that resolution.
QImage renderPage(const PreparedPage &page, double dpi);

// Prints the pages fromPage..toPage (1-based, 0 for all) on the printer: each page
// with its own paper size, margins 0. Throws std::runtime_error when the printer
// cannot start.
void printPages(QPrinter &printer, const QVector<PreparedPage> &pages, int fromPage = 0, int toPage = 0);

// Exports; each writes the file anew (an earlier file is replaced) and throws
// std::runtime_error naming the file when it cannot be written. Those given a device
// write into it; whether the device took every byte is its own to tell (a file
// device keeps its error), so that a caller can check the file whole before it takes
// its name.
// Writes a file anew at `path` through `write` (an earlier file is replaced), as the
// exports to a path do.
void writeFileAnew(const QString &path, const std::function<void(QIODevice &)> &write);
void exportPdf(const QVector<PreparedPage> &pages, const QString &path, const QString &creator = {});
void exportPdf(const QVector<PreparedPage> &pages, QIODevice &out, const QString &creator = {});
// One worksheet, the pages one under the other with page breaks between them; the
// texts in cells laid out as printed (columns and rows from the texts' edges,
// cells merged over the width and height of each text). The workbook is made in the
// system's temporary folder first: a failure there throws std::system_error with the
// system's error number.
void exportXlsx(const QVector<PreparedPage> &pages, const QString &path);
void exportXlsx(const QVector<PreparedPage> &pages, QIODevice &out);
// An OpenDocument text: per page a table laid out like the spreadsheet, a page
// break between pages.
void exportOdt(const QVector<PreparedPage> &pages, const QString &path);
void exportOdt(const QVector<PreparedPage> &pages, QIODevice &out);

} // namespace report
