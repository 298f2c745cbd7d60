#pragma once
// What the standard properties of an event say about a record, shared by
// the export and the import: the export writes an own property only for a
// field whose value these do not give back exactly, so a round trip keeps
// every byte while other calendars still see a plain event.
#include "data/one_data.h"

#include <QList>
#include <QTime>

namespace rupa::exchange {

struct EventFields {
    QString summary;     // SUMMARY, unescaped
    QString description; // DESCRIPTION, unescaped (lines joined by LF)
    QString code;        // the date code DTSTART and RRULE stand for; empty when they stand for none
    QList<QTime> times;  // DTSTART's time, then DTEND's
    int noticeDays = -1; // days before the day a notice alarm rings; -1: none
    int startLead = -1;  // minutes an alarm rings before the start; -1: none
    int endLead = -1;    // the same before the end
};

// The record the standard properties alone make (the own properties not yet applied).
OneData recordFromStandard(const EventFields& fields);
// Its fields one by one, for a writer that compares them with a record's.
QString standardNaiyou(const EventFields& fields);
QString standardTime(const EventFields& fields);
QString standardCommand(const EventFields& fields);

// The action an alarm from another calendar becomes: the window and a beep.
inline constexpr auto kImportedAlarmAction = "SiraseruDake";

} // namespace rupa::exchange
