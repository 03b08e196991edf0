// Calendar time: the console clock's date and time for save stamps and the random seed.
#pragma once

struct TimerInfo {
    int hours;        // 0-23
    int minutes;      // 0-59
    int seconds;      // 0-59
    int milliseconds; // 0-999
    int day;          // 1-31 from the clock; a day count in a difference
    int month;        // 1-12 from the clock; 0 in a difference
    int year;         // full year from the clock; 0 in a difference
};

void Timer_GetSystemTime(TimerInfo* info);
float Timer_GetDHMSInSeconds(const TimerInfo* info);
void Timer_SetDHMSInSeconds(TimerInfo* info, float seconds);
void Timer_GetDifference(TimerInfo* result, const TimerInfo* first, const TimerInfo* second);
