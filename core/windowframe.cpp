#include "core/windowframe.h"

#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
    bar->addWidget(b);
    return b;
}

WindowFrame BuildFrame(QWidget *w, const WindowFrameSpec &spec)
{
    WindowFrame f;
    f.root = new QVBoxLayout(w);
    f.root->setContentsMargins(0, 0, 0, 0);
    f.root->setSpacing(0);

    f.p1 = new QWidget(w);
    auto *top = new QHBoxLayout(f.p1);
    top->setContentsMargins(2, 2, 2, 2);
    f.tb1 = new QToolBar(f.p1);
    if (!spec.rightTools.empty())
        f.tb2 = new QToolBar(f.p1);
    const auto addTools = [&spec](QToolBar *bar, const std::vector<FrameTool> &tools) {
        for (const FrameTool &t : tools) {
            QToolButton *b = NewToolButton(bar, t.name);
            if (spec.textOnly)
                b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            if (t.keep)
                *t.keep = b;
        }
    };
    addTools(f.tb1, spec.tools);
    if (f.tb2)
        addTools(f.tb2, spec.rightTools);
    top->addWidget(f.tb1);
    if (spec.filter) {
        f.lFilter = new QLabel(f.p1);
        f.lFilter->setObjectName(QStringLiteral("lFilter"));
        top->addWidget(f.lFilter);
    }
    top->addStretch(1);
    if (f.tb2)
        top->addWidget(f.tb2);
    f.root->addWidget(f.p1);

    f.g = new DBGrid(w);
    f.g->setObjectName(QStringLiteral("g"));
    f.root->addWidget(f.g, 1);

    if (spec.footer == WindowFrameSpec::FooterLabel) {
        f.footer = new QLabel(w);
        f.footer->setObjectName(QStringLiteral("lFIO_G"));
        f.root->addWidget(f.footer);
    } else if (spec.footer == WindowFrameSpec::FooterPanel) {
        f.footerPanel = new QWidget(w);
        auto *footer = new QHBoxLayout(f.footerPanel);
        footer->setContentsMargins(spec.footerMargins);
        f.footer = new QLabel(f.footerPanel);
        f.footer->setObjectName(QStringLiteral("lFIO_G"));
        footer->addWidget(f.footer, spec.footerStretch);
        f.root->addWidget(f.footerPanel);
    }

    f.p2 = new QWidget(w);
    f.bottom = new QHBoxLayout(f.p2);
    f.bottom->setContentsMargins(4, 2, 4, 2);
    const auto addHints = [&f](const std::vector<FrameHint> &hints) {
        for (const FrameHint &h : hints) {
            auto *l = new QLabel(h.text, f.p2);
            f.bottom->addWidget(l);
            if (h.keep)
                *h.keep = l;
        }
    };
    addHints(spec.leftHints);
    f.bottom->addStretch(1);
    addHints(spec.rightHints);
    f.root->addWidget(f.p2);
    return f;
}
