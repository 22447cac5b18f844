#include "core/windowframe.h"

#include "core/zricons.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TStatusLabel::TStatusLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TStatusLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TStatusLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QString TStatusLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2 * margin() - 2 * indent());
}

bool TStatusLabel::event(QEvent *e)
{
    // Where the text is elided the pointer shows it whole.
    if (e->type() == QEvent::ToolTip)
        setToolTip(shownText() != text() ? text() : QString());
    return QLabel::event(e);
}

void TStatusLabel::paintEvent(QPaintEvent *e)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

QAction *NewWindowAction(QWidget *w)
{
    auto *a = new QAction(w);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w->addAction(a);
    return a;
}

QToolButton *NewToolButton(QToolBar *bar, const char *name)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    // A tool button never takes the keyboard (its command has a key of its own): a
    // window opens with the keyboard in its list, and Tab does not stop on the bar.
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

QWidget *NewKeyHintStrip(QWidget *parent, const std::vector<FrameHint> &left, const std::vector<FrameHint> &right,
                         const std::optional<QMargins> &margins)
{
    auto *p2 = new QWidget(parent);
    p2->setObjectName(QStringLiteral("p2"));
    auto *row = new QHBoxLayout(p2);
    if (margins)
        row->setContentsMargins(*margins);
    const auto addHints = [p2, row](const std::vector<FrameHint> &hints) {
        for (const FrameHint &h : hints) {
            auto *l = new QLabel(h.text, p2);
            row->addWidget(l);
            if (h.keep)
                *h.keep = l;
        }
    };
    addHints(left);
    row->addStretch(1);
    addHints(right);
    return p2;
}

WindowFrame BuildFrame(QWidget *w, const WindowFrameSpec &spec)
{
    WindowFrame f;
    f.root = new QVBoxLayout(w);
    f.root->setContentsMargins(0, 0, 0, 0);
    f.root->setSpacing(spec.spacing);
    for (QWidget *a : spec.above)
        f.root->addWidget(a);

    // The tool bars: in the top panel, or a bar of their own above the grid.
    QWidget *bars = w;
    QHBoxLayout *top = nullptr;
    if (spec.topPanel) {
        f.p1 = new QWidget(w);
        bars = f.p1;
        top = new QHBoxLayout(f.p1);
        top->setContentsMargins(2, 2, 2, 2);
    } else if (!spec.rightTools.empty() || spec.filter) {
        top = new QHBoxLayout;
    }
    f.tb1 = new QToolBar(bars);
    if (!spec.rightTools.empty())
        f.tb2 = new QToolBar(bars);
    const auto addTools = [&spec](QToolBar *bar, const std::vector<FrameTool> &tools) {
        for (const FrameTool &t : tools) {
            QToolButton *b = NewToolButton(bar, t.name);
            if (spec.textOnly)
                b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            if (t.picture >= 0)
                SetToolButtonPicture(b, t.picture);
            if (t.keep)
                *t.keep = b;
        }
    };
    addTools(f.tb1, spec.tools);
    if (f.tb2)
        addTools(f.tb2, spec.rightTools);
    if (!top) {
        f.root->addWidget(f.tb1);
    } else {
        // The bars take all the row gives: no gap between them and the (mostly empty)
        // filter label, which keeps its distance from the buttons itself, so that a
        // window as wide as the main window's first size shows every button of both
        // bars rather than putting the last ones behind a bar's "››".
        top->setSpacing(0);
        for (QToolBar *bar : {f.tb1, f.tb2})
            if (bar)
                bar->layout()->setSpacing(0);   // the buttons keep their own margins
        top->addWidget(f.tb1);
        if (spec.filter) {
            f.lFilter = new QLabel(bars);
            f.lFilter->setObjectName(QStringLiteral("lFilter"));
            f.lFilter->setContentsMargins(6, 0, 0, 0);
            top->addWidget(f.lFilter);
        }
        top->addStretch(1);
        if (f.tb2)
            top->addWidget(f.tb2);
        if (f.p1)
            f.root->addWidget(f.p1);
        else
            f.root->addLayout(top);
    }

    f.g = new DBGrid(w);
    f.g->setObjectName(QStringLiteral("g"));
    f.root->addWidget(f.g, 1);

    if (spec.footer == WindowFrameSpec::FooterLabel) {
        f.footer = new TStatusLabel(w);
        f.footer->setObjectName(QStringLiteral("lFIO_G"));
        f.root->addWidget(f.footer);
    } else if (spec.footer == WindowFrameSpec::FooterPanel) {
        f.footerPanel = new QWidget(w);
        auto *footer = new QHBoxLayout(f.footerPanel);
        footer->setContentsMargins(spec.footerMargins);
        f.footer = new TStatusLabel(f.footerPanel);
        f.footer->setObjectName(QStringLiteral("lFIO_G"));
        footer->addWidget(f.footer, spec.footerStretch);
        f.root->addWidget(f.footerPanel);
    }

    f.p2 = NewKeyHintStrip(w, spec.leftHints, spec.rightHints, spec.hintMargins);
    f.bottom = static_cast<QHBoxLayout *>(f.p2->layout());
    f.root->addWidget(f.p2);
    return f;
}
