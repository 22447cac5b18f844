#pragma once
// The pickers of the calculation's code lists: a grid over the list table of one
// list, Enter (or a double click) chooses the current row, Esc leaves. Each is
// opened through its own Choose, which shows the window modally on the current code
// (the first row when the list lacks it), frees it once when it returns and hands
// the chosen row over as an object the caller owns (null when nothing was chosen).
#include "core/zr_fm.h"
#include "rsv/a17rsv_v_dop.h"
#include "rsv/a17rsv_v_kat.h"
#include "rsv/a17rsv_v_likv.h"
#include "rsv/a17rsv_v_tar.h"

#include <QVariant>
#include <memory>

class DBGrid;
class DataSet;
class DataSource;
class MemTable;
class QLabel;
class QMenu;
class QToolBar;

class TA17RSV_V_fm : public Tzr_fm {
    Q_OBJECT
public:
    struct Column {
        const char *field;
        const char *title;
        int align;   // 0 left, 1 centre, 2 right
        int width;   // 0 free
    };
    struct Shape {
        QString caption;
        int width, height;
        QList<Column> columns;
        QString codeField;
        // Esc with the grid unfocused focuses it first, and Enter works only while
        // the grid has the focus; otherwise Esc closes at once.
        bool focusAware;
    };

    TA17RSV_V_fm(QWidget *owner, const Shape &shape, MemTable *list);
    ~TA17RSV_V_fm() override;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QLabel *lEnt = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr;
    MemTable *List = nullptr;   // owned

    void aEntExecute();
    void aEscExecute();
    // Puts the cursor on `code` (the first row when the list lacks it).
    void LocateCode(const QVariant &code);
    // The list's current row.
    const ::DataSet &CurrentRow() const;

protected:
    // Makes the chosen row object from the list's current row.
    virtual void TakeChoice() = 0;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Shape m_shape;
    DataSource *m_source = nullptr;
};

// A picker whose choice is a row object of class Row.
template <class Row>
class TA17RSV_V_Picker : public TA17RSV_V_fm {
public:
    using TA17RSV_V_fm::TA17RSV_V_fm;
    std::unique_ptr<Row> Chosen;   // handed to the caller; never freed by the window

protected:
    void TakeChoice() override { Chosen = std::make_unique<Row>(this->CurrentRow()); }
};

class TA17RSV_V_TAR_fm : public TA17RSV_V_Picker<TA17RSV_V_TAR> {
    Q_OBJECT
public:
    TA17RSV_V_TAR_fm(QWidget *owner, const QString &year);
    static std::unique_ptr<TA17RSV_V_TAR> Choose(QWidget *owner, const QString &year, const QString &current);
};

class TA17RSV_V_KAT_fm : public TA17RSV_V_Picker<TA17RSV_V_KAT> {
    Q_OBJECT
public:
    TA17RSV_V_KAT_fm(QWidget *owner, const QString &year);
    static std::unique_ptr<TA17RSV_V_KAT> Choose(QWidget *owner, const QString &year, const QString &current);
};

class TA17RSV_V_DOP_fm : public TA17RSV_V_Picker<TA17RSV_V_DOP> {
    Q_OBJECT
public:
    explicit TA17RSV_V_DOP_fm(QWidget *owner);
    static std::unique_ptr<TA17RSV_V_DOP> Choose(QWidget *owner, const QString &current);
};

class TA17RSV_V_LIKV_fm : public TA17RSV_V_Picker<TA17RSV_V_LIKV> {
    Q_OBJECT
public:
    TA17RSV_V_LIKV_fm(QWidget *owner, const QVariant &current);
    static std::unique_ptr<TA17RSV_V_LIKV> Choose(QWidget *owner, const QVariant &current);
};
