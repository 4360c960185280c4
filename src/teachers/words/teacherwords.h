// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/error.h"

#include <QByteArrayView>
#include <QString>

namespace saboq {

// The one place the teachers' tools word a content file's trouble for a teacher, in Uzbek. The words
// come from what the file is (told from its first bytes, head) and from the error's cause, never from
// the courseware's English message, which stays as the learner sees it.

// Why a page picture cannot be shown: what the file is when it is no JPEG ("JPEG emas: bu PNG rasm"),
// else the cause ("JPEG fayli buzilgan, uni ochib bo'lmaydi (libjpeg xatosi #53)").
QString pictureTroubleUz(QByteArrayView head, const Error& error);

// Why a clip cannot be played: what the file is when it is no mp3 ("MP3 emas: bu matn fayli"), else
// the audio service's result.
QString clipTroubleUz(QByteArrayView head, const Error& error);

} // namespace saboq
