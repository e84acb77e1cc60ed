#pragma once

// A log like a real one, for the benchmarks that read it: mostly lines the program wrote (7
// significant digits), some typed by hand, dates that move on.

#include <cstdio>
#include <ostream>
#include <random>
#include <string>

#include "core/figure_text.h"
#include "core/single.h"
#include "log/date_text.h"

namespace tankora::bench {

// One line as a run writes it, from miles and gallons typed at the entry.
inline std::string written_line(std::mt19937& random, const std::string& date) {
  std::uniform_int_distribution<int> miles(180, 480);
  std::uniform_int_distribution<int> tenth_gallons(80, 160);
  const float figure = divide_single(miles(random), tenth_gallons(random) / 10.0L);
  return figure_text(figure) + ",\"" + date + "\"\r\n";
}

// One line typed by hand: a short figure such as 29.5, 31 or 27.25.
inline std::string typed_line(std::mt19937& random, const std::string& date) {
  std::uniform_int_distribution<int> hundredths(1500, 4500);
  std::uniform_int_distribution<int> shape(0, 2);
  const int value = hundredths(random);
  char figure[16];
  switch (shape(random)) {
    case 0: std::snprintf(figure, sizeof figure, "%d", value / 100); break;
    case 1: std::snprintf(figure, sizeof figure, "%d.%d", value / 100, value / 10 % 10); break;
    default: std::snprintf(figure, sizeof figure, "%d.%02d", value / 100, value % 100); break;
  }
  return std::string(figure) + ",\"" + date + "\"\r\n";
}

// Fill-ups every one to fourteen days from 1990; past 2099 the calendar starts again.
class FillUpDates {
 public:
  std::string next(std::mt19937& random) {
    std::uniform_int_distribution<int> gap(1, 14);
    day_ += gap(random);
    while (day_ > days_in(month_)) {
      day_ -= days_in(month_);
      if (++month_ > 12) {
        month_ = 1;
        if (++year_ > 2099) year_ = 1990;
      }
    }
    return date_text(CalendarDate{year_, month_, day_});
  }

 private:
  int days_in(int month) const {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year_ % 4 == 0 && (year_ % 100 != 0 || year_ % 400 == 0);
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  }
  int year_ = 1990;
  int month_ = 1;
  int day_ = 1;
};

// Writes a log of n records: one in ten typed by hand, the rest as the program writes them.
// The same n gives the same bytes. Written a line at a time, so that making a large log leaves
// the writing process no larger (a process it starts afterwards shares its memory until it
// loads its own program, and counts it in its peak).
inline void write_realistic_log(std::ostream& out, long records) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> typed(0, 9);
  FillUpDates dates;
  for (long i = 0; i < records; ++i) {
    const std::string date = dates.next(random);
    out << (typed(random) == 0 ? typed_line(random, date) : written_line(random, date));
  }
}

}  // namespace tankora::bench
