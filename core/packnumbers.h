#pragma once
// Pack numbers. The Fund numbers the packs of its files from 1 to 99999: the first
// pack number dialog takes no more, every forming that numbers packs stops, writing
// nothing, before it would give a pack a number beyond, and every export refuses one.
#include <QString>

#include <stdexcept>

inline constexpr int LastPackNumber = 99999;

// Why a forming stops: "Номер пачки больше 99999".
QString PackNumberTooHigh();

// Thrown by a forming whose packs would run beyond LastPackNumber.
class PackNumberRefused : public std::runtime_error {
public:
    PackNumberRefused();
};

// What a forming stopped by `e` says: "Отчет не сформирован" and the reason the
// forming gave, a pack number beyond the last (PackNumberRefused) or a rule of the
// database's own procedures, when it gave one.
QString NotFormedText(const std::exception &e);

// Throws PackNumberRefused when `last`, the number a forming would give its last
// pack, is beyond LastPackNumber.
void CheckLastPackNumber(int last);
