#pragma once
// "О программе": the version date of this program and the latest version the
// version service reported, with the maker's pages.
#include "core/zr_bk.h"

class QLabel;
class QPushButton;

class Tz_About_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit Tz_About_bk(QWidget *parent = nullptr);
    QLabel *lVer = nullptr, *lLastVer = nullptr;
    QPushButton *bUpdat = nullptr, *bDokum = nullptr, *bZorv = nullptr;

    static QString ProductPage();
    static QString DocumentationPage();
    static QString SupportMail();

    // The page buttons: the maker's product, documentation and home page in the
    // system's browser.
    void bUpdatClick();
    void bDokumClick();
    void bZorvClick();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AlignClose();
};
