#pragma once
// The scaffolding every report and list window builds the same way: a top panel `p1`
// with the tool bar `tb1` (and `tb2` at the right, after the filter label `lFilter`),
// the grid `g`, a footer label `lFIO_G` (alone or in the panel `pGridFooter2`) and the
// bottom panel `p2` of key hints, left ones, a stretch, right ones.
//
//     BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbDel", &tbDel}},
//                             .footer = WindowFrameSpec::FooterLabel,
//                             .leftHints = {{"  Ins", &lIns}, {" Del", &lDel}},
//                             .rightHints = {{"p  "}}});
//
// A window whose tool bar stands straight above its grid sets `topPanel` false: no
// `p1`, tb1 alone spans the window (with tb2 the two share a row, stretch between).
// The window's members of those names are set when it has them.
#include <QLabel>
#include <QMargins>
#include <QString>
#include <optional>
#include <vector>

class DBGrid;
class QAction;
class QHBoxLayout;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The line under a list that names its current row (`lFIO_G`): a long text never
// widens its window; where the window is too narrow for it, it is drawn elided in
// the middle (the start of the name and the date at its end stay in view) and the
// whole text is its tool tip. The row's card shows every field whole.
class TStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusLabel(QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as drawn in the label's present width.
    QString shownText() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};

// An action of window `w` whose shortcut works anywhere inside it.
QAction *NewWindowAction(QWidget *w);
// A tool button named `name` appended to `bar`; it never takes the keyboard focus.
QToolButton *NewToolButton(QToolBar *bar, const char *name);

// A tool button by object name, and the member that keeps it.
struct FrameTool {
    const char *name;
    QToolButton **keep;
    int picture = -1;   // its picture (SetToolButtonPicture); none: -1
};
// A key hint of the bottom panel, and the member that keeps it (none: not kept).
struct FrameHint {
    QString text;
    QLabel **keep = nullptr;
};

struct WindowFrameSpec {
    std::vector<QWidget *> above;       // the window's own widgets above the tool bar
    int spacing = 0;                    // between the window's rows
    bool topPanel = true;               // tb1 (and tb2) in the panel p1
    std::vector<FrameTool> tools;       // on tb1
    std::vector<FrameTool> rightTools;  // on tb2; no tb2 when empty
    bool textOnly = false;              // the tool buttons show their text only
    bool filter = false;                // lFilter after tb1
    enum Footer { NoFooter, FooterLabel, FooterPanel } footer = NoFooter;
    QMargins footerMargins;             // of the footer panel
    int footerStretch = 0;              // of lFIO_G in the footer panel
    std::vector<FrameHint> leftHints, rightHints;
    // Of the bottom panel's layout; none: the style's.
    std::optional<QMargins> hintMargins = QMargins(4, 2, 4, 2);
};

struct WindowFrame {
    QVBoxLayout *root = nullptr;
    QWidget *p1 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QLabel *lFilter = nullptr;
    DBGrid *g = nullptr;
    QWidget *footerPanel = nullptr;
    QLabel *footer = nullptr;
    QWidget *p2 = nullptr;
    QHBoxLayout *bottom = nullptr;
};

// The bottom strip of key hints `p2` (left ones, a stretch, right ones) on `parent`,
// for a window that lays it out itself.
QWidget *NewKeyHintStrip(QWidget *parent, const std::vector<FrameHint> &left, const std::vector<FrameHint> &right,
                         const std::optional<QMargins> &margins = QMargins(4, 2, 4, 2));

// Lays the scaffolding out in `w` (which has no layout yet) and fills the `keep`s.
WindowFrame BuildFrame(QWidget *w, const WindowFrameSpec &spec);

template <class W>
WindowFrame BuildWindowFrame(W *w, const WindowFrameSpec &spec)
{
    const WindowFrame f = BuildFrame(w, spec);
    if constexpr (requires { w->p1; })
        w->p1 = f.p1;
    w->tb1 = f.tb1;
    w->g = f.g;
    w->p2 = f.p2;
    if constexpr (requires { w->tb2; })
        w->tb2 = f.tb2;
    if constexpr (requires { w->lFilter; })
        w->lFilter = f.lFilter;
    if constexpr (requires { w->lFIO_G; })
        w->lFIO_G = f.footer;
    if constexpr (requires { w->pGridFooter2; })
        w->pGridFooter2 = f.footerPanel;
    return f;
}
