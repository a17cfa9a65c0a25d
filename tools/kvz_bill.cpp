// kvz-bill: the window's bill on the command line, for scripts and quick checks.

#include "billing/calculate.h"
#include "billing/json.h"
#include "billing/tariff.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// Turns the command-line options into one set of raw inputs, has the billing library calculate the
// bill, and prints its captions as plain lines or as one JSON object. Options are parsed from left
// to right, and the first bad one ends the run before anything is calculated. Number texts are
// passed on unparsed, while supply and VAT items are turned into list indexes here. On Windows, an
// object at the top of main redirects console output through a UTF-16 buffer, and its destructor
// must run for the buffered text to appear.
constexpr std::string_view kUsage
    = "Usage: kvz-bill [--day TEXT] [--night TEXT] [--days TEXT] [--supply ITEM] [--vat ITEM]\n"
      "                [--no-night] [--json]\n"
      "\n"
      "Computes a KVZ household electricity bill (tariffs G1 and G1N) and prints the lines the\n"
      "KVZ_Calcs window shows.\n"
      "\n"
      "  --day TEXT     day kWh (default 1100)\n"
      "  --night TEXT   night kWh (default 600); ignored with --no-night\n"
      "  --days TEXT    days billed (default 125)\n"
      "  --supply ITEM  1X35, 3X35, 1X63, 3X63 or 3X80 (default 1X35)\n"
      "  --vat ITEM     13%, 11%, 8%, 9%, 10%, 12%, 14%, 15% or 16% (default 13%)\n"
      "  --no-night     single-rate tariff G1 (default: night tariff G1N)\n"
      "  --json         print one JSON object keyed by label name\n"
      "  --help         print this text\n"
      "\n"
      "Number fields take what the window's fields take: decimal or $/0x hexadecimal integers.\n"
#if defined(_WIN32)
      "Amounts use the decimal symbol of the user's regional settings.\n"
#else
      "Amounts use the locale's decimal separator (LC_ALL / LC_NUMERIC).\n"
#endif
      "Exit status: 0 bill printed, 1 a bad number field, 2 a bad option.\n";

int usageError(std::string_view what)
{
    std::cerr << "kvz-bill: " << what << "\n\n" << kUsage;
    return 2;
}

// Returns the position of the text in the item list, or -1 when no item matches. The text is taken
// by value because it is rewritten before the comparison, which is otherwise exact: "3x80" becomes
// "3X80" and matches, while "3 X 80" does not.
template <std::size_t N>
int findItem(const std::string_view (&items)[N], std::string text, bool percentOptional)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // of non-ASCII arguments would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // With percentOptional, "9" is looked up as "9%". Empty text stays empty, and the test for it
    // must come first because back() needs a character.
    if (percentOptional && !text.empty() && text.back() != '%')
        text += '%';
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// The locale's decimal symbol: its first character, "." when the locale gives none.
std::string localeDecimalSeparator()
{
    // localeconv reports the locale in force, and a C program starts in the "C" locale, so the
    // user's own must be adopted first.
    std::setlocale(LC_ALL, "");
    const char *point = std::localeconv()->decimal_point;
    if (point == nullptr || *point == '\0')
        return ".";
    std::string s(point);
    std::size_t len = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For D9 AB, the second byte masks to
    // 0x80, so both bytes are kept; for "," the length stays 1.
    while (len < s.size() && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80)
        ++len;
    return s.substr(0, len);
}

#if defined(_WIN32)
// Where standard output or error is a console, the text goes to it as UTF-16
// (WriteConsoleW): a console shows Greek then whatever its code page (737 or 1253 for Greek
// users), which bytes in a code page do not always get. Pipes and files get the UTF-8 bytes
// as they are.
class WideConsoleBuffer : public std::streambuf {
public:
    explicit WideConsoleBuffer(HANDLE console)
        : console_(console)
    {
    }
    ~WideConsoleBuffer() override { sync(); }
    WideConsoleBuffer(const WideConsoleBuffer &) = delete;
    WideConsoleBuffer &operator=(const WideConsoleBuffer &) = delete;

protected:
    // The buffer sets up no put area, so single characters arrive here one by one. An eof argument
    // stores nothing but still reports success.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *text, std::streamsize count) override
    {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    // Whole texts only: the tool flushes at its end, so no character is ever cut in two.
    int sync() override
    {
        if (pending_.empty())
            return 0;
        const int bytes = static_cast<int>(pending_.size());
        // The first call only measures, the second converts. Because the byte count is passed, no
        // terminating null is counted: the two bytes CE A9 give one unit.
        const int units = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), bytes, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), bytes, wide.data(), units);
        // Cleared before the write, so a failed write is not repeated by the next flush or by the
        // destructor.
        pending_.clear();
        DWORD written = 0;
        return WriteConsoleW(
                   console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
            ? 0
            : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

// Puts a wide console buffer under std::cout and std::cerr where they write to a console,
// for as long as it lives.
class ConsoleStreams {
public:
    ConsoleStreams()
    {
        attach(std::cout, STD_OUTPUT_HANDLE, out_, savedOut_);
        attach(std::cerr, STD_ERROR_HANDLE, err_, savedErr_);
    }
    // Flushing comes first, while the wide buffers are still attached. The old buffers must then
    // go back, because the standard streams outlive this object and would otherwise point at
    // destroyed members.
    ~ConsoleStreams()
    {
        std::cout.flush();
        std::cerr.flush();
        if (savedOut_)
            std::cout.rdbuf(savedOut_);
        if (savedErr_)
            std::cerr.rdbuf(savedErr_);
    }
    ConsoleStreams(const ConsoleStreams &) = delete;
    ConsoleStreams &operator=(const ConsoleStreams &) = delete;

private:
    static void attach(std::ostream &stream, DWORD which, std::optional<WideConsoleBuffer> &buffer,
        std::streambuf *&saved)
    {
        const HANDLE handle = GetStdHandle(which);
        DWORD mode = 0;
        // GetConsoleMode fails for pipes and files, so those streams keep their own buffer and the
        // saved pointer stays null, which tells the destructor to leave them alone.
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
            return;
        buffer.emplace(handle);
        saved = stream.rdbuf(&*buffer);
    }

    std::optional<WideConsoleBuffer> out_, err_;
    std::streambuf *savedOut_ = nullptr;
    std::streambuf *savedErr_ = nullptr;
};
#endif

} // namespace

int main(int argc, char **argv)
{
#if defined(_WIN32)
    // Declared before any output, so that usage errors and help text go through it too; each
    // return from main runs its destructor.
    const ConsoleStreams console;
#endif
    kvz::RawInputs raw;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=": "--day=1200" becomes "--day" with the value "1200". "--day="
        // gives an empty value, which still counts as given.
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        // Without an inline value this takes the next argument whatever it looks like, and
        // advances i so the loop skips it: "--day --json" makes "--json" the day text.
        const auto takesValue = [&](std::string &out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        // Switches accept no inline value, so "--json=1" falls through to the unknown option
        // error.
        if (arg == "--help" && !inlineValue) {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--json" && !inlineValue) {
            json = true;
        } else if (arg == "--no-night" && !inlineValue) {
            raw.nightTariff = false;
        } else if (arg == "--day" || arg == "--night" || arg == "--days") {
            if (!takesValue(value))
                return usageError(arg + " needs a value");
            (arg == "--day"            ? raw.dayText
                    : arg == "--night" ? raw.nightText
                                       : raw.daysText)
                = value;
        } else if (arg == "--supply") {
            if (!takesValue(value))
                return usageError("--supply needs a value");
            raw.supplyIndex = findItem(kvz::tariff::kSupplyItems, value, false);
            if (raw.supplyIndex < 0)
                return usageError("unknown supply '" + value + "'");
        } else if (arg == "--vat") {
            if (!takesValue(value))
                return usageError("--vat needs a value");
            raw.vatIndex = findItem(kvz::tariff::kVatItems, value, true);
            if (raw.vatIndex < 0)
                return usageError("unknown VAT rate '" + value + "'");
        } else {
            // Quotes argv[i] because arg has already lost anything from "=" on.
            return usageError("unknown option '" + std::string(argv[i]) + "'");
        }
    }

    const kvz::BillOutcome outcome = kvz::calculate(raw, localeDecimalSeparator());
    // The captions are dereferenced only after this check has ruled out an input error.
    if (const kvz::InputError *error = outcome.error()) {
        std::cerr << error->message << '\n';
        return 1;
    }
    const kvz::BillCaptions &bill = *outcome.captions();

    if (json) {
        // Keyed by label name in the window's order; a hidden average is null.
        kvz::JsonWriter out;
        out.beginObject();
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            out.key(kvz::labelInfo(static_cast<kvz::Label>(i)).name);
            if (bill.visible[at])
                out.value(bill.caption(static_cast<kvz::Label>(i)));
            else
                out.null();
        }
        std::cout << out.endObject().text() << '\n';
    } else {
        // Hidden captions are left out entirely here, so a line's position can vary between bills;
        // the JSON form keeps each key.
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            if (bill.visible[static_cast<std::size_t>(i)])
                std::cout << bill.caption(static_cast<kvz::Label>(i)) << '\n';
        }
    }
    return std::cout.good() ? 0 : 1;
}
