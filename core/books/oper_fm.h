#pragma once
// The code-list choice window: a narrow pop-up list of one short fixed list of codes
// built in code (rates, types of information, contract types, report forms, sections,
// bases of additional tariffs). Created through CreateFormWithParams; the caller puts
// the list's key under "_opr" (and, for "STA", "god_" and "stn_") into the bag it
// gets back, shows the window modally and reads the chosen code from "T" (null when
// nothing was chosen).
#include "core/books/list_fm.h"

#include <QPair>

class MemTable;

class TOper_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TOper_fm(QWidget *owner = nullptr);
    ~TOper_fm() override;

    MemTable *qOper = nullptr;             // T (the code) and T_G (the text shown)

    // The list named by `opr` as (code, text) rows with its caption and width, for the
    // year and taxpayer-status inputs of "STA".
    struct List {
        QString caption;
        int width = 140;
        QList<QPair<QString, QString>> rows;
    };
    static List ListFor(const QVariant &opr, const QVariant &god, const QVariant &stn);

protected:
    void FormShow() override;
    void FormClose() override;
    bool CanChooseCurrent() const override;
};
