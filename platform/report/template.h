#pragma once
// The template model (what a template file holds once it has been read) and the
// prepared pages (what preparation makes of it). The file format is described in
// platform/report/README.md. Every length is in millimetres.
#include "platform/report/expression.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("sans");   // "sans", "mono", "serif" or a family name
    double size = 8;                           // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic && underline == o.underline;
    }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct FrameSpec {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;                        // mm
    bool any() const { return left || top || right || bottom; }
};

struct ObjectDef {
    enum Kind { Text, Line, Rect, Boxes };
    Kind kind = Text;
    int line = 0;                              // line in the template file
    double x = 0, y = 0, w = 0, h = 0;         // Line: from (x, y) to (x + w, y + h)
    TextTemplate text;                         // Text
    Expression value;                          // Boxes: the array (or text) to spread
    int count = 0;                             // Boxes: number of boxes
    double gap = 0;                            // Boxes: space between boxes
    QString caption;                           // Boxes: what the value is, when it does not fit
    QString format;
    QChar decimal = QLatin1Char(',');
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    bool stretch = false;                      // Text: grows (and breaks over pages) to fit
    bool shrink = true;                        // Text: a smaller font (then wrapped) when it would not fit its box
    FrameSpec frame;
    double lineWidth = 0.2;                    // Line, Rect
    Expression visible;                        // empty: always
};

struct BandDef;
using BandP = QSharedPointer<BandDef>;

struct BandDef {
    enum Kind { Title, PageHeader, PageFooter, Data, Summary, Header, Footer };
    Kind kind = Data;
    int line = 0;
    double height = 0;
    QString dataset;                           // Data: the rows; empty: `rows` times
    int rows = 1;
    Expression where;                          // Data: rows for which it is false are skipped
    Expression visible;
    bool startNewPage = false;                 // Data: each row after the first on a new page
    int blankRows = 0;                         // Data: rows of empty cells printed when no row is
    QVector<ObjectDef> objects;
    QVector<BandP> details;                    // Data: bands printed after each row
    BandP header, footer;                      // Data: before the first and after the last row
    bool repeat = false;                       // Header: again at the top of every further sheet
                                               // its band's rows (and their details) run onto
};

struct PageDef {
    int line = 0;
    QString file;                              // the shared page file it came from; empty: the template
    double width = 210, height = 297;
    double left = 10, top = 10, right = 10, bottom = 10;
    FontSpec font;
    Expression visible;                        // empty: always; false: no sheet at all
    BandP pageHeader, pageFooter;
    QVector<BandP> bands;                      // title, data bands and summary in order
    QVector<ObjectDef> objects;                // placed on the paper of every page
};

struct TemplateDef {
    QString name;                              // file name without folder or extension
    QString file;                              // path it was read from (messages)
    QVector<QPair<QString, Expression>> variables;   // report variables (expressions)
    QVector<QPair<QString, Value>> scriptVars;       // script variables with initial values
    QVector<PageDef> pages;
};

class TemplateError : public std::runtime_error {
public:
    TemplateError(const QString &file, int line, const QString &message)
        : std::runtime_error(QStringLiteral("%1, строка %2: %3").arg(file).arg(line).arg(message).toStdString()),
          m_file(file), m_line(line), m_message(message) {}
    QString file() const { return m_file; }
    int line() const { return m_line; }
    QString message() const { return m_message; }
    // "<file>, строка <line>: <message>"
    QString text() const { return QString::fromStdString(what()); }

private:
    QString m_file;
    int m_line;
    QString m_message;
};

// Reads a template file; throws TemplateError naming the file and line for XML that
// is not well-formed, an unknown element or attribute, a bad number or expression.
TemplateDef loadTemplateFile(const QString &path);
// The same from text in memory (templates that are part of a window); `name` is used
// in messages.
TemplateDef loadTemplateText(const QString &xml, const QString &name);

// ---------------------------------------------------------------- prepared pages

struct PageItem {
    enum Kind { Text, Line, Rect };
    Kind kind = Text;
    QRectF rect;                               // mm from the paper's top left
    QLineF line;                               // Line
    QString text;
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    FrameSpec frame;                           // Text: its borders; Rect: all four
    double lineWidth = 0.2;
};

struct PreparedPage {
    double width = 210, height = 297;          // mm
    QVector<PageItem> items;
};

} // namespace report
