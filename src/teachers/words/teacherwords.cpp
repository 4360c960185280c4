// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacherwords.h"

#include "media/audio/audioservice.h"
#include "media/pictures/filekind.h"
#include "media/pictures/jpegdecoder.h"

namespace saboq {

namespace {

// Words for a cause that is not the file's kind; empty when the cause is unknown.
QString causeUz(const ErrorCause& cause)
{
    // The switch has no default; a cause that matches nothing leaves it by break and ends in the
    // empty string at the bottom.
    switch (cause.source) {
    case ErrorCause::Source::ContentFile:
        return cause.file.textUz();
    case ErrorCause::Source::Decoder:
        // Only a positive code is quoted as a libjpeg number; zero or less gets the same sentence
        // without one.
        return cause.code > 0
                   ? QStringLiteral("JPEG fayli buzilgan, uni ochib bo'lmaydi (libjpeg xatosi #%1)")
                         .arg(cause.code)
                   : QStringLiteral("rasm fayli buzilgan, uni ochib bo'lmaydi");
    case ErrorCause::Source::Extension:
        return QStringLiteral("bunday kengaytmali rasmni dastur ocha olmaydi");
    case ErrorCause::Source::Memory:
        return QStringLiteral("rasm juda katta: uni ochishga xotira yetmadi");
    case ErrorCause::Source::Audio:
        // The code is a plain number whose meaning depends on the source, so it becomes an
        // AudioResult only here.
        switch (AudioResult(cause.code)) {
        case AudioResult::FileNotFound:
            return QStringLiteral("fayl topilmadi");
        case AudioResult::CannotRead:
            return QStringLiteral("faylni o'qib bo'lmadi (ruxsat yo'q yoki disk xatosi)");
        case AudioResult::NotMp3:
            return QStringLiteral("MP3 fayl emas yoki shikastlangan");
        case AudioResult::NoDevice:
            return QStringLiteral("bu turdagi faylni o'ynab bo'lmaydi: faqat MP3 o'ynaladi");
        case AudioResult::OutputUnavailable:
            return QStringLiteral("ovoz chiqmaydi: karnay yoki ovoz kartasi topilmadi yoki uzildi");
        case AudioResult::Ok:
        case AudioResult::InvalidHandle:
        case AudioResult::CloseFailed:
        case AudioResult::NoCapture:
            break;
        }
        // Reached by the results that break out of the inner switch, so an audio cause always has
        // words, if only its number.
        return QStringLiteral("ovoz xizmati xatosi %1").arg(cause.code);
    case ErrorCause::Source::Unknown:
        break;
    }
    return {};
}

// Keeps the teacher from getting a blank line: when causeUz has no words, the error's own message
// follows a short lead-in.
QString withFallback(const QString& words, const Error& error)
{
    return words.isEmpty() ? QStringLiteral("ochib bo'lmadi: %1").arg(error.message()) : words;
}

} // namespace

QString pictureTroubleUz(QByteArrayView head, const Error& error)
{
    // Tested first, since the size wording exists only on the derived type; the error must arrive
    // by reference for the cast to find it.
    if (const auto* large = dynamic_cast<const PictureTooLarge*>(&error))
        return QStringLiteral("rasm juda katta: %1").arg(large->messageUz());
    // A missing or special file has no kind to tell.
    if (error.cause().source != ErrorCause::Source::ContentFile) {
        // What the file really is outranks the decoder's complaint, so a PNG named .jpg is called
        // a PNG and not a damaged JPEG.
        if (const QString notJpeg = notJpegUz(head); !notJpeg.isEmpty())
            return notJpeg;
    }
    return withFallback(causeUz(error.cause()), error);
}

QString clipTroubleUz(QByteArrayView head, const Error& error)
{
    // Both parts are compared because a libjpeg code could have the same number as NotMp3.
    const bool decoderRefused = error.cause().source == ErrorCause::Source::Audio &&
                                AudioResult(error.cause().code) == AudioResult::NotMp3;
    if (decoderRefused) {
        // A head that looks like MP3, or like nothing known, names no other kind, so the audio
        // result's wording is used instead.
        if (const FileKind kind = fileKindOf(head); kind != FileKind::Mp3 && kind != FileKind::Other)
            return QStringLiteral("MP3 emas: bu %1").arg(fileKindNameUz(kind));
    }
    return withFallback(causeUz(error.cause()), error);
}

} // namespace saboq
