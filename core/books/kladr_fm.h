#pragma once
// The pickers of the address card:
//   TS_REG_fm     ("  Регионы")    regions of S_REG; in "REG"; out "REG", "NAM";
//                                  Alt+I switches the order between code and name.
//   Tsp_KLADR_fm  ("  Справочник") districts, cities, settlements of the classifier
//                                  under the code "COD_" by the level "_lev" (2, 3,
//                                  4; 6 is one object with its index); in "NAM";
//                                  out "NAM", "IND".
//   Tsp_STREET_fm ("  Справочник") the streets of a settlement ("COD_" of 11
//                                  characters) or one street (15, "_lev" 6);
//                                  in "NAM"; out "NAM", "IND".
#include "core/books/list_fm.h"

class TS_REG_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TS_REG_fm(QWidget *owner = nullptr);

    QAction *aInd = nullptr;      // Alt+I "Индекс"
    QLabel *lInd = nullptr;       // the present order: "Код" or "Регион"

    void SwitchOrder();

protected:
    void FormShow() override;
};

class Tsp_KLADR_fm : public TList_fm {
    Q_OBJECT
public:
    explicit Tsp_KLADR_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
};

class Tsp_STREET_fm : public TList_fm {
    Q_OBJECT
public:
    explicit Tsp_STREET_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
};
