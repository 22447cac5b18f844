#pragma once
// Base of the import windows. An import first rewrites the received XML file into a
// temporary file of one tag or one text a line (TokenizeXmlFile, platform/xml), then
// opens it as XmlFile and walks it with FindElement, LeaveElement and NextChildName,
// keeping the names of the entered elements in ElementStack (innermost last).
// Numbers in the files have a decimal point and dates read dd.mm.yyyy, whatever the
// program's own settings are: the descendants convert them with the StrTo helpers.
//
//     TokenizeXmlFile(path, ProgramFile("temp/AVERTAN.tmp"));   // throws on a bad file
//     XmlFile.open(ProgramFile("temp/AVERTAN.tmp"));
//     if (FindElement("ФайлПФР")) { QString n; NextChildName(n); ... }
//     XmlFile.close();
#include "core/custom_fm.h"
#include "platform/common/decimal.h"
#include "platform/xml/tokenizer.h"

#include <QDate>
#include <QStringList>
#include <stdexcept>

// A text of the file that is not the number or date it should be.
class ImportConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCustom_imp : public TCustom_fm {
    Q_OBJECT
public:
    explicit TCustom_imp(QWidget *owner = nullptr);
    ~TCustom_imp() override;

    struct TFormatSettings {
        QChar DecimalSeparator;
        QChar DateSeparator;
        QString ShortDateFormat;
    };
    TFormatSettings FormatSettings;     // ".", ".", "dd.mm.yyyy"
    QStringList *ElementStack = nullptr;
    XmlLineFile XmlFile;

    bool FindElement(const QString &Name);
    void LeaveElement();
    void NextChildName(QString &Name);
    // The element's text on the next line; empty for an empty element (the line that
    // follows is left to be read).
    QString ReadElementText();

    // Conversions with FormatSettings; a text that does not convert throws
    // ImportConvertError naming it. An empty text is not a number or a date.
    Decimal StrToDecimal(const QString &text) const;
    qint64 StrToInt(const QString &text) const;
    QDate StrToDate(const QString &text) const;
};
