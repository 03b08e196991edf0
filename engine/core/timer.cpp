/*
 * Converts between calendar fields and a float count of seconds, so the difference of two times is
 * one subtraction split back into days, hours, minutes, seconds and milliseconds.
 */
#include "engine/core/timer.h"

#include "console/os/os.h"

void Timer_GetSystemTime(TimerInfo* info) {
    OSCalendarTime td;
    OSTicksToCalendarTime(OSGetTime(), &td);
    info->hours = td.hour;
    info->minutes = td.min;
    info->seconds = td.sec;
    info->milliseconds = td.msec;
    info->day = td.mday;
    // The calendar counts months from 0.
    info->month = td.mon + 1;
    info->year = td.year;
}

float Timer_GetDHMSInSeconds(const TimerInfo* info) {
    float t = float(info->day * 86400);
    t += float(info->hours * 3600);
    t += float(info->minutes * 60);
    t += float(info->seconds);
    t += float(info->milliseconds) / 1000.0f;
    return t;
}

// 90061.5 gives day 1, 1:01:01 and 500 ms; month and year stay untouched.
void Timer_SetDHMSInSeconds(TimerInfo* info, float t) {
    int s = int(t);
    info->milliseconds = int(1000.0f * (t - float(s)));
    info->seconds = s % 60;
    info->minutes = (s / 60) % 60;
    info->hours = (s / 3600) % 24;
    info->day = s / 86400;
}

void Timer_GetDifference(TimerInfo* result, const TimerInfo* first, const TimerInfo* second) {
    result->month = 0;
    result->year = 0;
    Timer_SetDHMSInSeconds(result, Timer_GetDHMSInSeconds(second) - Timer_GetDHMSInSeconds(first));
}
