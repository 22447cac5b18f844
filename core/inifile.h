#pragma once
// The settings file of the program (vertan.ini): an ini file whose section and key
// names are not case-sensitive. It is written in Windows-1251; a file saved in UTF-8
// by a Linux editor is read as well. Values are trimmed; a value enclosed in double
// quotes loses them. Writing keeps the other lines and comments of the file.
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

class TZRIniFile {
public:
    explicit TZRIniFile(const QString &fileName);

    QString FileName() const { return m_fileName; }
    bool Exists() const { return m_exists; }

    // The value, or `def` when the key is absent or its value is empty.
    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // Changes or adds the key (and the section) in memory; UpdateFile writes it.
    void WriteString(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key from every section of that name, in memory.
    void DeleteKey(const QString &section, const QString &key);
    // Writes the file in Windows-1251 (CRLF lines); false when it cannot be written or
    // a value holds a character Windows-1251 lacks (the file is then left unchanged).
    // The file is written by the one rule of every written file (ownfiles::NewFile):
    // new, never through a link, in one rename; its rights are those of the file it
    // replaces cut to its owner's and group's, or `rights` when set.
    bool UpdateFile(QString *error = nullptr);
    void SetRights(QFileDevice::Permissions rights) { m_rights = rights; }

private:
    int findSection(const QString &section) const;          // line index or -1
    int findKey(int sectionLine, const QString &key) const;  // line index or -1
    QString m_fileName;
    QStringList m_lines;
    bool m_exists = false;
    std::optional<QFileDevice::Permissions> m_rights;
};
