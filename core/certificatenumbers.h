#pragma once
// The certificate numbers new employees take (PASPO_NXT_SPN) come from a generator,
// which a rolled-back transaction does not undo. A guard made before the WriteScope
// of a command that adds employees gives them back when the command did not commit,
// so a refused load leaves the numbering as it found it: the next employee takes the
// number he would have taken without it.
#include <QtGlobal>

class Database;

class CertificateNumbersGuard {
public:
    explicit CertificateNumbersGuard(Database &db);
    ~CertificateNumbersGuard();
    CertificateNumbersGuard(const CertificateNumbersGuard &) = delete;
    CertificateNumbersGuard &operator=(const CertificateNumbersGuard &) = delete;
    // The command committed: its numbers are its employees'.
    void keep() { m_kept = true; }

private:
    Database &m_db;
    qint64 m_before = 0;
    bool m_kept = false;
};
