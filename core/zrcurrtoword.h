#pragma once
// An amount of money in Russian words with the currency and its fractional unit in
// the grammatical form the number requires ("Одна тысяча двадцать один рубль 50
// копеек"). Every setting recomputes AmountText at once; a value the words cannot
// express (sixteen or more integer digits) throws std::range_error and AmountText
// keeps its previous text.
#include <QObject>
#include <QString>
#include <QVariant>

class TZRCurrToWord : public QObject {
    Q_OBJECT
public:
    enum Gender { gMasculine, gFeminine, gNeuter };
    Q_ENUM(Gender)

    explicit TZRCurrToWord(QObject *owner = nullptr);

    QVariant Value() const { return m_value; }
    // A negative number is stored as its absolute value with the negative flag set.
    void setValue(const QVariant &v);
    bool Negative() const { return m_negative; }

    QString Curr1() const { return m_curr[0]; }
    QString Curr2_4() const { return m_curr[1]; }
    QString Curr5_20() const { return m_curr[2]; }
    Gender CurrGender() const { return m_currGender; }
    QString Cent1() const { return m_cent[0]; }
    QString Cent2_4() const { return m_cent[1]; }
    QString Cent5_20() const { return m_cent[2]; }
    Gender CentGender() const { return m_centGender; }
    bool UseCents() const { return m_useCents; }
    bool CentsInWords() const { return m_centsInWords; }
    bool UseFinalPoint() const { return m_useFinalPoint; }

    void setCurr1(const QString &s);
    void setCurr2_4(const QString &s);
    void setCurr5_20(const QString &s);
    void setCurrGender(Gender g);
    void setCent1(const QString &s);
    void setCent2_4(const QString &s);
    void setCent5_20(const QString &s);
    void setCentGender(Gender g);
    void setUseCents(bool on);
    void setCentsInWords(bool on);
    void setUseFinalPoint(bool on);

    QString AmountText() const { return m_text; }

    // Words of 0..999 in a gender; 0 gives "". Outside throws std::range_error.
    static QString IntInWords0_999(Gender g, int n);
    // Words of a whole number up to 999 999 999 999 999; 0 gives "ноль".
    static QString IntInWords(Gender g, qint64 n);
    // 0 for ...1 (not 11), 1 for ...2-4 (not 12-14), 2 otherwise.
    static int PluralClass(qint64 n);

private:
    void recompute();

    QVariant m_value;
    bool m_negative = false;
    QString m_curr[3], m_cent[3];
    Gender m_currGender = gMasculine, m_centGender = gFeminine;
    bool m_useCents = true, m_centsInWords = false, m_useFinalPoint = false;
    QString m_text;
    bool m_creating = true;
};
