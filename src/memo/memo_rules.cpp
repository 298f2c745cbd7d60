/*
 * Keeps a moved memo on the screen and writes an errand's sticky-note placement into its Kakutyou
 * text, without touching any window.
 */
#include "memo/memo_rules.h"

#include "data/youken_attr.h"

namespace rupa {

QPoint correctMemoPosition(QPoint topLeft, int width, int screenWidth) {
    QPoint p = topLeft;
    if (p.x() <= 0)
        p.setX(0);
    if (p.y() < 0)
        p.setY(0);
    if (p.x() + width > screenWidth)
        p.setX(screenWidth - width);
    return p;
}

void postErrand(OneData& errand, int left, int top) {
    // The stored attributes are parsed first, so every field other than the five set here keeps
    // its value.
    YoukenAttr a = ParseKakutyou(errand.Kakutyou);
    a.Hash = errand.Mark;
    a.Posted = 1;
    a.Left = left;
    a.Top = top;
    a.Icon = errand.Icon;
    errand.Kakutyou = MakeKakutyou(a);
}

} // namespace rupa
