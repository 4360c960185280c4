// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagepicture.h"

#include "contentfiles.h"
#include "media/contentfile.h"
#include "media/error.h"
#include "media/pictures/filekind.h"
#include "media/pictures/picture.h"
#include "teacherwords.h"

namespace saboq::hotspots {

PagePicture readPagePicture(const QString& folder, QStringView pageId)
{
    const QString path = pictureFile(folder, pageId);
    // A missing file gets its own message before any decoding is tried.
    if (checkContentFile(path).fault == ContentFileFault::Missing)
        return {{}, QStringLiteral("Sahifa rasmi yo'q:\n%1").arg(path)};
    try {
        return {loadPictureFile(path).image, {}};
    } catch (const Error& error) {
        // The first 512 bytes are read only after a failure, to help word the trouble and tell the
        // file's kind. The tests run from general to specific: trouble with the file itself, then
        // a file that is not a JPEG, and last a JPEG that would not load, where the advice is to
        // copy it again.
        const QByteArray head = readContentFileHead(path, 512).bytes;
        const QString trouble = pictureTroubleUz(head, error);
        if (error.cause().source == ErrorCause::Source::ContentFile)
            return {{}, QStringLiteral("Sahifa rasmini ochib bo'lmadi:\n%1\n%2.").arg(path, trouble)};
        if (fileKindOf(head) != FileKind::Jpeg)
            return {{}, QStringLiteral("%1\n%2. Sahifa rasmi JPEG fayl bo'lishi kerak.").arg(path, trouble)};
        return {{}, QStringLiteral("%1\n%2. Faylni qaytadan nusxalang.").arg(path, trouble)};
    }
}

} // namespace saboq::hotspots
