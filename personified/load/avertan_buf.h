#pragma once
// The windows of "Загрузить" in the personified register: the shared scan and pack
// windows over ADV-6-2 inventories, loading SZV-6-1/6-2 and SZV-6-4 packs into a new
// formed ADV-6-2 report, and over the years of SZV-6-3 packs, loading them into a new
// formed SZV-6-3 report.
#include "personified/load/pfr700_buf.h"

class TAVERTAN_buf : public TPfr700_buf {
    Q_OBJECT
public:
    explicit TAVERTAN_buf(QWidget *owner = nullptr);

protected:
    TPfr700_bufPacks *NewPackWindow(const pfr700::ScanCalc &c) override;
};

class TAVERTAN_bufADV62 : public TPfr700_bufPacks {
    Q_OBJECT
public:
    TAVERTAN_bufADV62(QWidget *owner, pfr700::ScanResult *scan);

protected:
    void Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options) override;
};

class TAVERTAN_bufSZV63 : public TPfr700_bufPacks {
    Q_OBJECT
public:
    TAVERTAN_bufSZV63(QWidget *owner, pfr700::ScanResult *scan);

protected:
    void Load(const QStringList &names, const QStringList &found, int nmp, const TPrms &options) override;
    QString LogPath() const override;
};
