/*
 * Turns a number into the text a spreadsheet shows for it under a number format code, and reads an
 * xlsx styles part into the format code of each cell style. formatNumberAs splits the code into
 * sections, picks the positive, negative or zero section and tokenizes it. It hands the tokens to
 * numberText for digit layouts or to dateText for date and time parts. A code it cannot read falls
 * back to formatSpreadsheetNumber.
 */
#include "editors/NumberFormats.h"

#include "editors/SpreadsheetFiles.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

namespace brixel {

namespace {

// Dot, Comma and Percent tokens carry their own character, so a date section can print them back
// as they stand.
struct Token {
    enum Kind { Literal, Digit, Dot, Comma, Percent, Exponent, DatePart, AmPm, General, Text };
    Kind kind = Literal;
    std::string text; // the literal, the digit placeholder, or the date letters ("yyyy", "mm")
};

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[at + k])) !=
            std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// The length of the UTF-8 character starting at `at`.
std::size_t charLength(std::string_view s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    // A lead byte below 0x80 starts a one-byte character, below 0xE0 a two-byte one, below 0xF0 a
    // three-byte one, and anything else a four-byte one; for example, 0xE4 gives 3. The count is
    // cut at the end of s, so a truncated character never reads past it.
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - at);
}

// Splits at ';' except inside quotes or brackets, or right after an escaping backslash, underscore
// or asterisk, so a quoted ";" stays in its section. A code that ends in ';' yields an empty last
// section.
std::vector<std::string> splitSections(std::string_view code) {
    std::vector<std::string> sections(1);
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        std::size_t end = i + 1;
        if (c == '"') {
            end = code.find('"', i + 1);
            end = end == std::string_view::npos ? code.size() : end + 1;
        } else if (c == '[') {
            end = code.find(']', i + 1);
            end = end == std::string_view::npos ? code.size() : end + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            end = i + 1 < code.size() ? i + 1 + charLength(code, i + 1) : code.size();
        } else if (c == ';') {
            sections.emplace_back();
            ++i;
            continue;
        } else {
            end = i + charLength(code, i);
        }
        sections.back().append(code.substr(i, end - i));
        i = end;
    }
    return sections;
}

// A section as tokens; nullopt for what is not understood (conditions, fractions).
std::optional<std::vector<Token>> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    auto literal = [&tokens](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == Token::Literal)
            tokens.back().text.append(text);
        else
            tokens.push_back({Token::Literal, std::string(text)});
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const std::size_t end = s.find('"', i + 1);
            literal(s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1));
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (c == '\\') {
            if (i + 1 < s.size())
                literal(s.substr(i + 1, charLength(s, i + 1)));
            i = i + 1 < s.size() ? i + 1 + charLength(s, i + 1) : s.size();
        } else if (c == '_' || c == '*') {
            if (c == '_')
                literal(" "); // room as wide as the next character
            i = i + 1 < s.size() ? i + 1 + charLength(s, i + 1) : s.size();
        } else if (c == '[') {
            const std::size_t end = s.find(']', i + 1);
            const std::string_view inside =
                s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1);
            i = end == std::string_view::npos ? s.size() : end + 1;
            if (!inside.empty() && inside[0] == '$') {
                // A currency tag keeps the text between '$' and the first '-', or everything after
                // '$' when there is no '-'.
                literal(inside.substr(1, inside.find('-') == std::string_view::npos ? std::string_view::npos
                                                                                    : inside.find('-') - 1));
            } else if (!inside.empty() && (inside[0] == '<' || inside[0] == '>' || inside[0] == '=')) {
                // A condition such as [<100] makes the whole section unreadable.
                return std::nullopt;
            } else if (!inside.empty() &&
                       std::string_view("hHmMsS").find(inside[0]) != std::string_view::npos) {
                tokens.push_back({Token::DatePart, std::string(inside)}); // elapsed time, shown plain
            }
            // Colours and locale tags change nothing in the text.
        } else if (s.compare(i, std::string_view("上午/下午").size(), "上午/下午") == 0) {
            tokens.push_back({Token::AmPm, "上午/下午"});
            i += std::string_view("上午/下午").size();
        } else if (startsWithNoCase(s, i, "AM/PM")) {
            tokens.push_back({Token::AmPm, "AM/PM"});
            i += 5;
        } else if (startsWithNoCase(s, i, "A/P")) {
            tokens.push_back({Token::AmPm, "A/P"});
            i += 3;
        } else if (startsWithNoCase(s, i, "General")) {
            tokens.push_back({Token::General, {}});
            i += 7;
        } else if (s.compare(i, std::string_view("G/通用格式").size(), "G/通用格式") == 0) {
            tokens.push_back({Token::General, {}});
            i += std::string_view("G/通用格式").size();
        } else if (c == '0' || c == '#' || c == '?') {
            tokens.push_back({Token::Digit, std::string(1, c)});
            ++i;
        } else if (c == '/' && !tokens.empty() && tokens.back().kind == Token::Digit) {
            return std::nullopt; // a fraction
        } else if (c == '.') {
            tokens.push_back({Token::Dot, "."});
            ++i;
        } else if (c == ',') {
            tokens.push_back({Token::Comma, ","});
            ++i;
        } else if (c == '%') {
            tokens.push_back({Token::Percent, "%"});
            ++i;
        } else if (lower == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            tokens.push_back({Token::Exponent, std::string(s.substr(i, 2))});
            i += 2;
        } else if (c == '@') {
            tokens.push_back({Token::Text, {}});
            ++i;
        } else if (std::string_view("ymdhsa").find(lower) != std::string_view::npos) {
            // A run of the same letter, in either case, becomes one DatePart of lower-case
            // letters; for example, "YYYY" gives "yyyy".
            std::size_t end = i;
            while (end < s.size() && std::tolower(static_cast<unsigned char>(s[end])) == lower)
                ++end;
            // "a" is a weekday only as "aaa" or "aaaa"; otherwise it is a letter like any other.
            if (lower == 'a' && end - i < 3)
                literal(s.substr(i, end - i));
            else
                tokens.push_back({Token::DatePart, std::string(end - i, lower)});
            i = end;
        } else {
            literal(s.substr(i, charLength(s, i)));
            i += charLength(s, i);
        }
    }
    return tokens;
}

// Inserts commas every three digits from the right: "1234567" becomes "1,234,567", and three
// digits or fewer stay as they are.
std::string group(std::string digits) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string twoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The number part of a section: `value` is not negative.
std::string numberText(double value, const std::vector<Token>& tokens) {
    // The placeholders are counted. '0's before the dot give minInt, '0's after it give minFrac,
    // every placeholder after it adds to maxFrac, and '0's after E give the exponent width. For
    // "#,##0.00" that is minInt 1, minFrac 2 and maxFrac 2, with grouping.
    int minInt = 0, minFrac = 0, maxFrac = 0, percents = 0, expDigits = -1;
    bool afterDot = false, thousands = false, digitSeen = false;
    int trailingCommas = 0;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Digit:
            if (expDigits >= 0) {
                expDigits += t.text == "0" ? 1 : 0;
            } else if (afterDot) {
                ++maxFrac;
                minFrac += t.text == "0" ? 1 : 0;
            } else {
                minInt += t.text == "0" ? 1 : 0;
                if (trailingCommas > 0)
                    thousands = true; // a comma between digits groups them
                trailingCommas = 0;
            }
            digitSeen = true;
            break;
        case Token::Dot:
            if (expDigits < 0)
                afterDot = true;
            break;
        case Token::Comma:
            // Commas are counted only after a digit of the whole part. A later digit turns them
            // into grouping; otherwise they stay trailing and scale the value.
            if (digitSeen && !afterDot && expDigits < 0)
                ++trailingCommas;
            break;
        case Token::Percent:
            ++percents;
            break;
        case Token::Exponent:
            expDigits = 0;
            break;
        default:
            break;
        }
    }
    // Commas after the last digit of the whole part scale by thousands.
    for (int k = 0; k < trailingCommas; ++k)
        value /= 1000.0;
    // For the scaling above and here: "0," shows 12345 as 12, and "0.0%" shows 0.256 as 25.6.
    for (int k = 0; k < percents; ++k)
        value *= 100.0;

    std::string exponent;
    if (expDigits >= 0) {
        // e is the power of ten of the leading digit. If the mantissa would round up to 10 at
        // maxFrac decimals, it moves one place: 9.996 under "0.00E+00" becomes 0.9996 with e + 1,
        // printed as 1.00E+01.
        int e = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
        double mantissa = value / std::pow(10.0, e);
        if (std::round(mantissa * std::pow(10.0, maxFrac)) >= 10.0 * std::pow(10.0, maxFrac)) {
            mantissa /= 10.0;
            ++e;
        }
        value = mantissa;
        const std::string digits = std::to_string(std::abs(e));
        const bool plus = tokens.end() != std::find_if(tokens.begin(), tokens.end(), [](const Token& t) {
                              return t.kind == Token::Exponent && t.text[1] == '+';
                          });
        // The exponent gets '-' when it is negative, '+' only if the code wrote E+, and leading
        // zeros up to the count of '0's after E. So 12345 under "0.00E+00" ends in E+04.
        exponent =
            std::string("E") +
            (e < 0  ? "-"
             : plus ? "+"
                    : "") +
            std::string(static_cast<std::size_t>(std::max(0, expDigits - static_cast<int>(digits.size()))),
                        '0') +
            digits;
    }
    const std::string fixed = QString::number(value, 'f', maxFrac).toStdString();
    const std::size_t dot = fixed.find('.');
    std::string whole = fixed.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : fixed.substr(dot + 1);
    // Trailing zeros beyond the '0' placeholders are dropped: 1.5 under "0.0#" prints 1.5, not
    // 1.50.
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0')
        fraction.pop_back();
    // With no '0' before the dot, a zero whole part disappears, so 0.5 under "#.##" prints .5. '0'
    // placeholders pad the whole part on the left with zeros.
    if (whole == "0" && minInt == 0)
        whole.clear();
    if (static_cast<int>(whole.size()) < minInt)
        whole.insert(0, static_cast<std::size_t>(minInt) - whole.size(), '0');
    if (thousands)
        whole = group(whole);
    const bool dotShown =
        std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Token::Dot; });
    // A dot in the code is printed even when no decimals are shown: 5 under "0." gives "5.".
    return whole +
           (dotShown && (maxFrac > 0 || !fraction.empty()) ? "." + fraction
            : dotShown                                     ? "."
                                                           : "") +
           exponent;
}

std::string dateText(double serial, const std::vector<Token>& tokens) {
    // The serial's whole part is the day and its fraction the time of day, rounded to the second.
    // A fraction that rounds up to 86400 seconds moves to the next day at 00:00:00.
    long long days = static_cast<long long>(std::floor(serial));
    long long seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Serial 1 is 1900-01-01; the spreadsheet's 29 February 1900 (60) does not exist.
    const QDate date =
        days < 61 ? QDate(1899, 12, 31).addDays(std::min(days, 59LL)) : QDate(1899, 12, 30).addDays(days);
    const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
              second = static_cast<int>(seconds % 60);
    const bool twelve =
        std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Token::AmPm; });
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    static const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    static const char* const kChineseDays[] = {"一", "二", "三", "四", "五", "六", "日"};

    // A month "m" next to hours or seconds is minutes.
    auto isMinute = [&tokens](std::size_t at) {
        // Looks at the nearest DatePart before the token, then at the nearest one after it. So mm
        // is minutes in "h:mm" and in "mm:ss", and a month in "yyyy/m/d".
        for (std::size_t k = at; k-- > 0;)
            if (tokens[k].kind == Token::DatePart)
                return tokens[k].text[0] == 'h';
        for (std::size_t k = at + 1; k < tokens.size(); ++k)
            if (tokens[k].kind == Token::DatePart)
                return tokens[k].text[0] == 's';
        return false;
    };
    std::string out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        const std::size_t n = t.text.size();
        switch (t.kind) {
        case Token::DatePart:
            switch (t.text[0]) {
            case 'y':
                out += n <= 2 ? twoDigits(date.year() % 100) : std::to_string(date.year());
                break;
            case 'm':
                // Three or more m's name the month: mmm gives its first three letters, mmmmm its
                // first letter, and other lengths the whole name.
                if (n <= 2 && isMinute(k))
                    out += n == 1 ? std::to_string(minute) : twoDigits(minute);
                else if (n <= 2)
                    out += n == 1 ? std::to_string(date.month()) : twoDigits(date.month());
                else
                    out += std::string(kMonths[date.month() - 1])
                               .substr(0, n == 3   ? 3
                                          : n == 5 ? 1
                                                   : std::string::npos);
                break;
            case 'd':
                // d and dd are the day of the month. ddd gives the weekday's first three letters
                // and longer runs the whole name, with Qt's dayOfWeek 1 for Monday.
                if (n <= 2)
                    out += n == 1 ? std::to_string(date.day()) : twoDigits(date.day());
                else
                    out += std::string(kDays[date.dayOfWeek() - 1]).substr(0, n == 3 ? 3 : std::string::npos);
                break;
            case 'a':
                out += std::string(n == 4 ? "星期" : "") + kChineseDays[date.dayOfWeek() - 1];
                break;
            case 'h': {
                // On the 12-hour clock, hours 0 and 12 show as 12, and 13 shows as 1.
                const int h = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
                out += n == 1 ? std::to_string(h) : twoDigits(h);
                break;
            }
            case 's':
                out += n == 1 ? std::to_string(second) : twoDigits(second);
                break;
            default: // elapsed "[h]" and the like: the hours of the whole span
                // Elapsed hours include the whole days: serial 1.5 gives 36.
                out += std::to_string(days * 24 + hour);
                break;
            }
            break;
        case Token::AmPm:
            out += t.text == "上午/下午" ? (hour < 12 ? "上午" : "下午")
                   : t.text == "A/P"     ? (hour < 12 ? "A" : "P")
                                         : (hour < 12 ? "AM" : "PM");
            break;
        default:
            out += t.text;
            break;
        }
    }
    return out;
}

} // namespace

std::string builtInNumberFormat(int id) {
    // Built-in format ids a cell style may use without a numFmt entry. An id not listed gives an
    // empty code, which formatNumberAs prints as a general number.
    static const std::map<int, std::string> kCodes = {
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "¥#,##0;¥-#,##0"},
        {6, "¥#,##0;[Red]¥-#,##0"},
        {7, "¥#,##0.00;¥-#,##0.00"},
        {8, "¥#,##0.00;[Red]¥-#,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {14, "yyyy/m/d"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "yyyy/m/d h:mm"},
        {27, "yyyy\"年\"m\"月\""},
        {28, "m\"月\"d\"日\""},
        {29, "m\"月\"d\"日\""},
        {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""},
        {32, "h\"时\"mm\"分\""},
        {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "上午/下午h\"时\"mm\"分\""},
        {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {36, "yyyy\"年\"m\"月\""},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {48, "##0.0E+0"},
        {50, "yyyy\"年\"m\"月\""},
        {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""},
        {53, "m\"月\"d\"日\""},
        {54, "m\"月\"d\"日\""},
        {55, "上午/下午h\"时\"mm\"分\""},
        {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""},
        {58, "m\"月\"d\"日\""},
    };
    const auto it = kCodes.find(id);
    return it == kCodes.end() ? std::string() : it->second;
}

std::string formatNumberAs(double value, std::string_view code) {
    if (code.empty() || !std::isfinite(value))
        return formatSpreadsheetNumber(value);
    const std::vector<std::string> sections = splitSections(code);
    // Positive; negative; zero: a negative number under its own section shows without its sign.
    std::size_t chosen = 0;
    // A negative value takes the second section when there is one and loses its sign there, so -5
    // under "0;(0)" prints (5). Zero takes a third section if present. Otherwise the first section
    // is used, and a negative value keeps its '-'.
    bool sign = value < 0;
    if (value < 0 && sections.size() >= 2) {
        chosen = 1;
        sign = false;
    } else if (value == 0 && sections.size() >= 3) {
        chosen = 2;
    }
    // A section that tokenize rejects, such as a condition or a fraction, falls back to the
    // general form of the whole value.
    const auto tokens = tokenize(sections[chosen]);
    if (!tokens)
        return formatSpreadsheetNumber(value);
    const double magnitude = std::fabs(value);
    auto has = [&tokens](Token::Kind kind) {
        return std::any_of(tokens->begin(), tokens->end(), [kind](const Token& t) { return t.kind == kind; });
    };
    // A section with any date part or AM/PM marker is treated as a date or time, whatever digits
    // it also has.
    if (has(Token::DatePart) || has(Token::AmPm)) {
        if (value < 0)
            return formatSpreadsheetNumber(value); // no date before the first day
        return dateText(value, *tokens);
    }
    std::string out;
    if (has(Token::Digit)) {
        const std::string number = numberText(magnitude, *tokens);
        // No minus sign before a number that rounds to zero.
        if (number.find_first_of("123456789") == std::string::npos)
            sign = false;
        // The whole number, with its dot, grouping, percent scaling and exponent, goes at the
        // first digit placeholder. Later Digit tokens and the Dot, Comma and Exponent tokens add
        // nothing, while literals and '%' keep their places. So 0.256 under "0.0%" prints 25.6%.
        bool placed = false;
        for (const Token& t : *tokens) {
            if (t.kind == Token::Literal || t.kind == Token::Percent)
                out += t.text;
            else if (t.kind == Token::Digit && !placed) {
                out += number;
                placed = true;
            } else if (t.kind == Token::General || t.kind == Token::Text)
                out += formatSpreadsheetNumber(magnitude);
        }
    } else {
        // Without digit placeholders, General and @ print the magnitude in general form, and every
        // other token prints its own text.
        for (const Token& t : *tokens) {
            if (t.kind == Token::General || t.kind == Token::Text)
                out += formatSpreadsheetNumber(magnitude);
            else
                out += t.text;
        }
    }
    // A sign still owed goes before the whole text, literals included: -5 under "$0" gives -$5.
    return sign ? "-" + out : out;
}

std::vector<std::string> readXlsxCellFormats(std::string_view stylesXml) {
    std::map<int, std::string> custom;
    std::vector<std::string> formats;
    QXmlStreamReader xml(QByteArray::fromRawData(stylesXml.data(), static_cast<qsizetype>(stylesXml.size())));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attrs = xml.attributes();
            // numFmt entries are gathered as they come, so an xf can use one only if it appeared
            // earlier in the part.
            if (xml.name() == u"numFmt") {
                custom[attrs.value(QLatin1StringView("numFmtId")).toInt()] =
                    attrs.value(QLatin1StringView("formatCode")).toString().toStdString();
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = attrs.value(QLatin1StringView("numFmtId")).toInt();
                const auto it = custom.find(id);
                formats.push_back(it != custom.end() ? it->second : builtInNumberFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    // A malformed styles part yields no formats at all rather than a partial list.
    if (xml.hasError())
        return {};
    return formats;
}

} // namespace brixel
