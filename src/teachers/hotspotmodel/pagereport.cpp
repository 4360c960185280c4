// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagereport.h"

namespace saboq::hotspots {

PageReport reportPage(const QString& pageId, const QStringList& notes,
                      const std::optional<FitVerdict>& verdict)
{
    PageReport report;
    // pageState returns DoesNotFit, Unsure or NoPicture only when a verdict is present, so those
    // cases may dereference it. BreaksRule and Judging can come without one and must not.
    report.state = pageState(notes.isEmpty(), verdict);
    switch (report.state) {
    case PageState::BreaksRule:
        // The template holds the first bullet and the join adds the others, so notes a and b
        // become two bulleted lines. Passing both values to one arg call keeps a %1 inside a note
        // from being replaced.
        report.text = QStringLiteral("%1-sahifani tuzatish kerak:\n• %2").arg(pageId, notes.join(u"\n• "));
        break;
    case PageState::DoesNotFit:
        report.text = QStringLiteral(
                          "%1-sahifa qoidaga mos, lekin joylar rasmdagi yozuvlar ustida emas:\n• %2\n\n"
                          "Rasmda: uzuq qizil ramka — ustida joy yo'q yoki bosilganda boshqa ovoz chiqadigan "
                          "yozuv; qalin qizil ramka — ostida yozuv yo'q yoki ikki yozuv ustidagi joy.")
                          .arg(pageId, verdict->problems.join(u"\n• "));
        break;
    case PageState::Unsure:
        // The template puts a full stop after the doubt, unlike the problem lists, which are
        // inserted without one.
        report.text = QStringLiteral("%1-sahifa qoidaga mos, lekin uni tayyor deb bo'lmaydi:\n• %2.\n\n"
                                     "Joylarni rasm bilan ko'zdan kechiring: har bir yozuv o'z joyi "
                                     "ichida bo'lsin (ikki joy ustma-ust tushgan yerda ro'yxatda keyingisi "
                                     "o'ynaydi). Joyni ikki marta bosib, ovozini tinglab ko'ring.")
                          .arg(pageId, verdict->doubt);
        break;
    case PageState::NoPicture:
        // The problem text goes on a line of its own, as it may span several lines, with the
        // file's path on one of them.
        report.text =
            QStringLiteral("%1-sahifa qoidaga mos. Rasmi bo'lmagani uchun joylar yozuvlar ustidami, "
                           "bilib bo'lmadi:\n%2")
                .arg(pageId, verdict->pictureProblem);
        break;
    case PageState::Judging:
        report.text = QStringLiteral("%1-sahifa qoidaga mos; rasm bilan solishtirilmoqda…").arg(pageId);
        break;
    case PageState::Ready:
        report.text = QStringLiteral(
                          "%1-sahifa tayyor: har bir yozuv ustida bitta joy, hamma joy o'z klipini o'ynaydi.")
                          .arg(pageId);
        break;
    }
    return report;
}

// The flags outrank the state, and an unread line outranks a missing suggestion: a page in state
// Ready with unreadLine set shows the unread mark even if notSuggested is set too.
QString pageListMark(PageState state, bool unreadLine, bool notSuggested)
{
    if (unreadLine)
        return QStringLiteral("✗ o'qilmagan satr");
    if (notSuggested)
        return QStringLiteral("✗ taklif chiqmadi");
    return pageStateMark(state);
}

} // namespace saboq::hotspots
