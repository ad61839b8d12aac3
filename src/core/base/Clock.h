#pragma once
// The program's "today". Dated rules ask the clock, never the system directly,
// so that tests and the batch tool (ARAZINOTA_TODAY=yyyy-MM-dd) can fix the day.
#include <QDate>

namespace az::clock {

QDate today();
void setToday(const QDate &d);  // an invalid date returns to the system clock
// Reads ARAZINOTA_TODAY; returns false (and changes nothing) if it is set but unreadable.
bool setFromEnvironment();

} // namespace az::clock
