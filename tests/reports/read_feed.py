#!/usr/bin/python3
"""Reads an iCalendar feed with python3-icalendar and prints its events as JSON.

Fails (exit 1) when the text breaks the line rules a calendar client relies on:
CRLF line ends, no line longer than 75 octets, valid UTF-8.
"""
import json
import sys

from icalendar import Calendar

data = open(sys.argv[1], 'rb').read()
data.decode('utf-8')  # raises on invalid UTF-8
if not data.endswith(b'\r\n') or b'\n' in data.replace(b'\r\n', b''):
    sys.exit('lines must end in CRLF')
lines = data.split(b'\r\n')[:-1]
for line in lines:
    if len(line) > 75:
        sys.exit('line longer than 75 octets: %r' % line)

cal = Calendar.from_ical(data)
events = []
for e in cal.walk('VEVENT'):
    alarms = e.walk('VALARM')
    events.append({
        'uid': str(e['UID']),
        'date': e['DTSTART'].dt.isoformat(),
        'end': e['DTEND'].dt.isoformat(),
        'summary': str(e['SUMMARY']),
        'description': str(e['DESCRIPTION']),
        'alarm_seconds': int(alarms[0]['TRIGGER'].dt.total_seconds()) if alarms else None,
        'alarm_action': str(alarms[0]['ACTION']) if alarms else None,
        'sequence': int(e['SEQUENCE']) if 'SEQUENCE' in e else None,
        'last_modified': e['LAST-MODIFIED'].dt.isoformat() if 'LAST-MODIFIED' in e else None,
    })
print(json.dumps({'version': str(cal['VERSION']), 'prodid': str(cal['PRODID']),
                  'folded': sum(1 for line in lines if line.startswith(b' ')),
                  'events': events}))
