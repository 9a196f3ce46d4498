<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>Colour</name>
    <message>
        <source>Button face</source>
        <extracomment>The colour of buttons and of the empty list, which the colour panel shows at start.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Out of memory</source>
        <extracomment>The error box&apos;s message when memory has run out; a full stop is added after it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no display platform &quot;%1&quot; (QT_QPA_PLATFORM); this system has: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot connect to the X display &quot;%1&quot; (DISPLAY): no X server answers there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no display found (DISPLAY is not set); to run it without a screen use: xvfb-run -a hueloop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot connect to the Wayland compositor &quot;%1&quot; (WAYLAND_DISPLAY): none listens there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no display could be opened: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the display platform &quot;%1&quot; could not start: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 with %2</source>
        <extracomment>Two settings that together make the scale, as NAME=VALUE each.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot give a usable window: a scale factor must be above 0 and at most %2</source>
        <extracomment>%1 names the setting as NAME=VALUE; %2 is the largest factor.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFrmHueloop</name>
    <message>
        <source>%1, recorded as event %2</source>
        <extracomment>A press was recorded: %1 is its colour, %2 its position in the list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deleted, no events left</source>
        <extracomment>%1 is the colour of the event deleted.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deleted, current is %2, event %3 of %4</source>
        <extracomment>%1 is the colour of the event deleted, %2 that of the one now current, %3 its position and %4 how many are left.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, event %2 of %3, current</source>
        <extracomment>The current event: %1 is its colour, %2 its position and %3 how many there are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, event %2 of %3</source>
        <extracomment>%1 is an event&apos;s colour, %2 its position and %3 how many there are.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All events cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded events</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
