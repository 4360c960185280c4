// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentencoding.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace saboq {

namespace {

// Works out the character encoding of an HTML document from its raw bytes. declaresEncoding looks
// for a byte-order mark, then has declaredEncoding run a Prescan over the start of the document;
// the Prescan steps from tag to tag and passes what it finds in meta attributes to the label
// lookup, which turns a label into an encoding name. undeclaredDocumentEncoding takes the other
// path, for a document without a declaration, and judges by the mark or by whether the bytes
// decode as UTF-8. The label table is built on first use and shared by all lookups, while a
// Prescan keeps its own position and serves one run.
const QString kWindowsCyrillic = QStringLiteral("windows-1251");

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would hold it back, waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in the conversion to QString, so this has to come before hasError()
    // is asked, even though the text itself is not used.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The Encoding Standard's labels, each with the name of its encoding.
const QHash<QByteArray, QString>& encodingLabels()
{
    // The keys are lower case, as encodingForLabel lowers a label before looking it up; a new
    // label written with capitals would never be found.
    static const QHash<QByteArray, QString> labels = [] {
        // Each encoding's name, then its labels separated by spaces.
        const struct
        {
            const char* name;
            const char* labels;
        } table[] = {
            {"UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
            {"IBM866", "866 cp866 csibm866 ibm866"},
            {"ISO-8859-2",
             "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
            {"ISO-8859-3",
             "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
            {"ISO-8859-4",
             "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
            {"ISO-8859-5", "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 "
                           "iso_8859-5:1988"},
            {"ISO-8859-6",
             "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
             "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
            {"ISO-8859-7", "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 "
                           "iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
            {"ISO-8859-8", "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 "
                           "iso88598 iso_8859-8 iso_8859-8:1988 visual"},
            {"ISO-8859-8-I", "csiso88598i iso-8859-8-i logical"},
            {"ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
            {"ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
            {"ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
            {"ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
            {"ISO-8859-16", "iso-8859-16"},
            {"KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
            {"KOI8-U", "koi8-ru koi8-u"},
            {"macintosh", "csmacintosh mac macintosh x-mac-roman"},
            {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
            {"windows-1250", "cp1250 windows-1250 x-cp1250"},
            {"windows-1251", "cp1251 windows-1251 x-cp1251"},
            {"windows-1252",
             "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 "
             "iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
            {"windows-1253", "cp1253 windows-1253 x-cp1253"},
            {"windows-1254", "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 "
                             "iso_8859-9:1989 l5 latin5 windows-1254 x-cp1254"},
            {"windows-1255", "cp1255 windows-1255 x-cp1255"},
            {"windows-1256", "cp1256 windows-1256 x-cp1256"},
            {"windows-1257", "cp1257 windows-1257 x-cp1257"},
            {"windows-1258", "cp1258 windows-1258 x-cp1258"},
            {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian"},
            {"GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
            {"gb18030", "gb18030"},
            {"Big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
            {"EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
            {"ISO-2022-JP", "csiso2022jp iso-2022-jp"},
            {"Shift_JIS", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
            {"EUC-KR", "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
                       "ksc_5601 windows-949"},
            {"replacement", "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
            {"UTF-16BE", "unicodefffe utf-16be"},
            {"UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
            {"x-user-defined", "x-user-defined"},
        };
        QHash<QByteArray, QString> result;
        for (const auto& [name, labels] : table) {
            // Labels must be separated by exactly one space: two in a row would add an empty key,
            // and an empty charset would then count as known.
            for (const QByteArray& label : QByteArray(labels).split(' '))
                result.insert(label, QString::fromLatin1(name));
        }
        return result;
    }();
    return labels;
}

// The HTML standard's whitespace, which leaves out the vertical tab (0x0B) that the C library's
// isspace accepts.
bool isSpace(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

// Lowers ASCII letters only, whatever the locale, so bytes of 0x80 and above in a name or value
// pass through unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Ignores surrounding whitespace and letter case: " Latin1 " is looked up as "latin1" and gives
// windows-1252. An empty or unknown label gives nothing.
std::optional<QString> encodingForLabel(const QByteArray& label)
{
    const auto found = encodingLabels().constFind(label.trimmed().toLower());
    return found == encodingLabels().cend() ? std::nullopt : std::optional(*found);
}

// The standard's algorithm for extracting a character encoding from a meta element's content.
std::optional<QString> encodingFromContent(const QByteArray& content)
{
    // Lowering keeps the length, so positions found in this copy also hold in content. In
    // "text/html; charset=windows-1251" the word is found at 11, the '=' is at 18, and the label
    // runs from 19 up to 31.
    const QByteArray text = content.toLower();
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = text.indexOf("charset", at);
        if (found < 0)
            return std::nullopt;
        at = found + 7;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        // A "charset" without '=' after it is passed over and the search goes on from here: in
        // "charset charset=utf-8" the second one counts.
        if (at >= text.size() || text[at] != '=')
            continue;
        ++at;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        if (at >= text.size())
            return std::nullopt;
        if (text[at] == '"' || text[at] == '\'') {
            const qsizetype close = text.indexOf(text[at], at + 1);
            // A quote that is never closed voids the declaration; the rest of the text is not
            // taken as the label.
            if (close < 0)
                return std::nullopt;
            return encodingForLabel(content.mid(at + 1, close - at - 1));
        }
        qsizetype end = at;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ';')
            ++end;
        return encodingForLabel(content.mid(at, end - at));
    }
}

// The prescan over a window of the bytes; running out of them ends it with nothing found.
class Prescan
{
public:
    // Keeps a view and not a copy, so the bytes must outlive the object.
    explicit Prescan(QByteArrayView bytes) : m_bytes(bytes) {}

    // The order of the branches matters: a comment also starts with "<!", and a meta element would
    // also pass as any other tag. Each branch moves m_at forward or returns, so the loop ends.
    std::optional<QString> run()
    {
        while (m_at < m_bytes.size()) {
            if (startsWith("<!--")) {
                // Searching from just after "<!" lets the closing dashes be the opening ones:
                // "<!-->" is a whole comment, and the scan goes on at its sixth byte.
                const qsizetype end = m_bytes.indexOf(QByteArrayView("-->"), m_at + 2);
                if (end < 0)
                    return std::nullopt;
                m_at = end + 3;
            } else if (startsWith("<meta") && m_at + 5 < m_bytes.size() &&
                       (isSpace(m_bytes[m_at + 5]) || m_bytes[m_at + 5] == '/')) {
                // Stops at the space or slash after the name, which attribute() skips. "<metadata"
                // does not get here; it is handled as any other tag.
                m_at += 5;
                if (std::optional<QString> declared = meta())
                    return declared;
                // Without a declaration the position is now either at the tag's '>', which the
                // loop steps over as plain text, or at the end of the bytes, which this catches.
                if (m_ranOut)
                    return std::nullopt;
            } else if (m_bytes[m_at] == '<' && m_at + 1 < m_bytes.size() &&
                       (isLetter(m_bytes[m_at + 1]) ||
                        (m_bytes[m_at + 1] == '/' && m_at + 2 < m_bytes.size() &&
                         isLetter(m_bytes[m_at + 2])))) {
                if (!tag())
                    return std::nullopt;
            } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
                // A doctype, a processing instruction or a "</" without a letter after it has no
                // attributes to parse, so it simply ends at the next '>'.
                const qsizetype end = m_bytes.indexOf('>', m_at);
                if (end < 0)
                    return std::nullopt;
                m_at = end + 1;
            } else {
                ++m_at;
            }
        }
        return std::nullopt;
    }

private:
    // Both parts are lowered as they are read, so they can be compared with lower-case literals;
    // an attribute without '=' has an empty value.
    struct Attribute
    {
        QByteArray name;
        QByteArray value;
    };

    // Lowers the document's bytes but not text, so text must be given in lower case.
    bool startsWith(const char* text) const
    {
        const qsizetype length = qsizetype(qstrlen(text));
        if (m_at + length > m_bytes.size())
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (lower(m_bytes[m_at + i]) != text[i])
                return false;
        }
        return true;
    }

    // Also records its answer in m_ranOut. When attribute() returns nothing, that is how its
    // callers tell the tag's '>' from the end of the bytes.
    bool atEnd()
    {
        m_ranOut = m_at >= m_bytes.size();
        return m_ranOut;
    }

    // A meta element's attributes, from just after its name.
    std::optional<QString> meta()
    {
        QList<QByteArray> seen;
        bool gotPragma = false;
        // Unset until an attribute gives a charset: true when it came from content, which counts
        // only together with http-equiv, and false when it came from a charset attribute, which
        // stands alone.
        std::optional<bool> needPragma;
        std::optional<QString> charset;
        while (std::optional<Attribute> a = attribute()) {
            // The first of several attributes with the same name counts: charset="utf-8"
            // charset="koi8-r" is UTF-8.
            if (seen.contains(a->name))
                continue;
            seen << a->name;
            if (a->name == "http-equiv") {
                gotPragma = gotPragma || a->value == "content-type";
            } else if (a->name == "content") {
                // Does not replace a charset already found, whereas the charset attribute below
                // replaces one found in content, even when its own label is unknown.
                if (std::optional<QString> found = encodingFromContent(a->value); found && !charset) {
                    charset = found;
                    needPragma = true;
                }
            } else if (a->name == "charset") {
                charset = encodingForLabel(a->value);
                needPragma = false;
            }
        }
        // Judged after the last attribute, so http-equiv may come before or after content. A tag
        // cut off by the end of the window declares nothing, even if its charset was already read.
        if (m_ranOut || !needPragma || (*needPragma && !gotPragma) || !charset)
            return std::nullopt;
        // The tag was just read one byte per character, so the document cannot really be in
        // UTF-16.
        if (charset->startsWith(u"UTF-16"))
            return QStringLiteral("UTF-8");
        if (*charset == u"x-user-defined")
            return QStringLiteral("windows-1252");
        return charset;
    }

    // Any other tag: its attributes are passed over. The text of a script, style, title or
    // textarea element is passed over too, to its end tag.
    bool tag()
    {
        const bool endTag = m_bytes[m_at + 1] == '/';
        const qsizetype nameStart = m_at + (endTag ? 2 : 1);
        while (m_at < m_bytes.size() && !isSpace(m_bytes[m_at]) && m_bytes[m_at] != '>')
            ++m_at;
        if (atEnd())
            return false;
        QByteArray name = m_bytes.sliced(nameStart, m_at - nameStart).toByteArray().toLower();
        // Parsing the attributes, and not searching for '>', keeps a '>' inside a quoted value
        // from ending the tag, as in title="a>b".
        while (attribute()) {
        }
        if (m_ranOut)
            return false;
        static const QList<QByteArray> kTextElements = {"script", "style", "title", "textarea"};
        if (endTag || !kTextElements.contains(name))
            return true;
        // Looks for "</", the same name and a byte that ends it, so "</scripts>" does not close a
        // script element.
        for (qsizetype at = m_at; (at = m_bytes.indexOf(QByteArrayView("</"), at)) >= 0; at += 2) {
            // That closing byte has to lie within the window too; if it does not, no later "</"
            // can match either.
            if (at + 2 + name.size() >= m_bytes.size())
                break;
            const QByteArrayView candidate = m_bytes.sliced(at + 2, name.size() + 1);
            const char after = candidate.back();
            if (candidate.first(name.size()).toByteArray().toLower() == name &&
                (isSpace(after) || after == '>' || after == '/')) {
                // Left at the end tag itself, which run() then reads as an ordinary tag.
                m_at = at;
                return true;
            }
        }
        // The element is never closed, so all the remaining bytes are its text and the scan ends.
        m_at = m_bytes.size();
        m_ranOut = true;
        return false;
    }

    // The standard's "get an attribute": nothing at the tag's '>' or when the bytes run out.
    std::optional<Attribute> attribute()
    {
        while (m_at < m_bytes.size() && (isSpace(m_bytes[m_at]) || m_bytes[m_at] == '/'))
            ++m_at;
        if (atEnd() || m_bytes[m_at] == '>')
            return std::nullopt;
        Attribute a;
        for (;; ++m_at) {
            if (atEnd())
                return std::nullopt;
            const char c = m_bytes[m_at];
            // An '=' in first place belongs to the name, so "=x=1" is an attribute "=x" with the
            // value "1".
            if (c == '=' && !a.name.isEmpty()) {
                ++m_at;
                return value(std::move(a));
            }
            if (isSpace(c))
                break;
            // The '/' or '>' is not consumed: the next call has to see the '>' to report the end
            // of the tag.
            if (c == '/' || c == '>')
                return a;
            a.name += lower(c);
        }
        while (m_at < m_bytes.size() && isSpace(m_bytes[m_at]))
            ++m_at;
        if (atEnd())
            return std::nullopt;
        // A name followed by a space and no '=' has no value; m_at already stands at whatever
        // comes next.
        if (m_bytes[m_at] != '=')
            return a;
        ++m_at;
        return value(std::move(a));
    }

    // Expects m_at just after the '='. Returns nothing only when the bytes run out, so a value
    // that is cut short is dropped.
    std::optional<Attribute> value(Attribute a)
    {
        while (m_at < m_bytes.size() && isSpace(m_bytes[m_at]))
            ++m_at;
        if (atEnd())
            return std::nullopt;
        const char quote = m_bytes[m_at];
        if (quote == '"' || quote == '\'') {
            for (++m_at;; ++m_at) {
                if (atEnd())
                    return std::nullopt;
                if (m_bytes[m_at] == quote) {
                    ++m_at;
                    return a;
                }
                a.value += lower(m_bytes[m_at]);
            }
        }
        // Nothing between '=' and '>': the value is empty, and the '>' stays for the next
        // attribute() call.
        if (quote == '>')
            return a;
        for (;; ++m_at) {
            if (atEnd())
                return std::nullopt;
            const char c = m_bytes[m_at];
            // A slash does not end an unquoted value: charset=utf-8/ gives "utf-8/", which is no
            // known label.
            if (isSpace(c) || c == '>')
                return a;
            a.value += lower(c);
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ranOut = false;
};

} // namespace

QString undeclaredDocumentEncoding(const QByteArray& bytes)
{
    // The marks come first because the bytes FF and FE never occur in valid UTF-8: a UTF-16
    // document would otherwise be taken for Windows-1251.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    // Plain ASCII and empty input count as UTF-8. The bytes CF F0, two Cyrillic letters in
    // Windows-1251, do not: CF must be followed by a byte from 80 to BF.
    return isValidUtf8(bytes) ? QStringLiteral("UTF-8") : kWindowsCyrillic;
}

std::optional<QString> declaredEncoding(const QByteArray& bytes, qsizetype window)
{
    // first() requires a length within the view, so a negative window becomes 0 and one beyond the
    // end becomes the whole document.
    return Prescan(QByteArrayView(bytes).first(std::clamp<qsizetype>(window, 0, bytes.size()))).run();
}

bool declaresEncoding(const QByteArray& bytes)
{
    // A declaration beyond the default window counts as none; contentType then names the encoding
    // from undeclaredDocumentEncoding in the type it returns.
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           declaredEncoding(bytes).has_value();
}

} // namespace saboq
