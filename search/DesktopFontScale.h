#pragma once

// How much larger than usual the desktop's text is, for the sizes the program fixes itself: the
// list's and the input box's 10 points, the count's and the caption's cell heights, the entry's
// 16-pixel base. The desktop's size is the application's default font (the platform theme's); the
// usual size is 11 points, the default of GNOME and Ubuntu and the largest of the common desktops'
// (Windows and Qt's own use 9, KDE and Xfce 10), so that no desktop left at its default changes
// the program's sizes, and a reader who raised the desktop's text gets a larger list, box and entry.
// Never smaller than usual: the fixed sizes are already small.
class DesktopFontScale {
public:
    static constexpr double UsualPointSize = 11.0;

    // 1 at the usual size or below; the desktop's size over the usual one above it.
    static double Factor();
    static double Points(double points) { return points * Factor(); }
    // Rounded to whole pixels; exactly the given size at the usual desktop size.
    static int Pixels(int pixels);
};
