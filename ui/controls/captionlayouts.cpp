/*
 * Sizes labels to their captions and then paints them from the text layout made for the measuring,
 * so a repaint need not lay the text out again. fit() builds the layout, stores it in captions_
 * under the label and installs the event filter. On each paint event the filter compares the
 * stored caption with the label's present state: if they agree it draws the kept layout, otherwise
 * QLabel paints as usual.
 */
#include "ui/controls/captionlayouts.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// The label draws one line of plain text at the left, centred vertically, in the whole of
// its rectangle: what this class draws the same way QLabel does.
bool plainOneLine(const QLabel *label)
{
    const QString text = label->text();
    // A negative indent passes, since QLabel derives an indent from it only where there is a
    // frame, and the frame width must be 0 here.
    if (label->textFormat() != Qt::PlainText || label->wordWrap() || label->margin() != 0
        || label->indent() > 0 || label->frameWidth() != 0 || !label->contentsMargins().isNull()
        || label->minimumWidth() > 0 || label->minimumHeight() > 0
        || (label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))
            != (Qt::AlignLeft | Qt::AlignVCenter)
        || text.isEmpty() || text.isRightToLeft()
        || label->style()->inherits("QStyleSheetStyle")) // a style sheet's palette and box
        return false;
    for (const QChar c : text) {
        // Breaks, tabs and the separator of length variants take QLabel's own path.
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

// A label with a buddy shows its mnemonic: the '&' goes, and the letter after it is
// underlined where the style underlines shortcuts.
CaptionLayouts::Mnemonic CaptionLayouts::mnemonicOf(const QLabel *label, const QString &text)
{
    Mnemonic mnemonic;
    mnemonic.shown = label->buddy() != nullptr && text.contains(u'&');
    if (mnemonic.shown) {
        QStyleOption option;
        option.initFrom(label);
        mnemonic.underlined
            = label->style()->styleHint(QStyle::SH_UnderlineShortcut, &option, label);
    }
    return mnemonic;
}

CaptionLayouts::CaptionLayouts(QObject *parent)
    : QObject(parent)
{
}

CaptionLayouts::~CaptionLayouts() = default;

// Fills the caption with the laid-out text and its size. On false the caption may be half filled
// and must not be kept; fit() then leaves the label to QLabel.
bool CaptionLayouts::prepare(const QLabel *label, Caption &caption) const
{
    if (!plainOneLine(label))
        return false;
    caption.text = label->text();
    caption.font = label->font();
    caption.mnemonic = mnemonicOf(label, caption.text);

    QString shown;
    QList<QTextLayout::FormatRange> underlines;
    if (caption.mnemonic.shown) {
        shown.reserve(caption.text.size());
        // Drops each '&' and keeps the character after it. "&Days" gives "Days" with an underline
        // at 0, "A&&B" gives "A&B" without one, and an '&' at the very end vanishes. The
        // underline's start is taken from the shown text, before the append, because positions in
        // the original are shifted by the dropped signs.
        for (qsizetype i = 0; i < caption.text.size(); ++i) {
            if (caption.text.at(i) == u'&') {
                if (++i == caption.text.size())
                    break;
                if (caption.text.at(i) != u'&' && caption.mnemonic.underlined) {
                    QTextLayout::FormatRange range;
                    range.start = int(shown.size());
                    range.length = 1;
                    range.format.setFontUnderline(true);
                    underlines.append(range);
                }
            }
            shown.append(caption.text.at(i));
        }
    } else {
        shown = caption.text;
    }
    if (shown.isEmpty())
        return false;

    caption.layout = std::make_unique<QTextLayout>(shown, caption.font);
    QTextOption option = caption.layout->textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    caption.layout->setTextOption(option);
    // Keeps the shaped text after endLayout(), which would otherwise be discarded and worked out
    // again when drawing.
    caption.layout->setCacheEnabled(true);
    caption.layout->setFormats(underlines);
    caption.layout->beginLayout();
    QTextLine line = caption.layout->createLine();
    // Far wider than a caption, so the text stays on one line and naturalTextWidth() gives its
    // real width.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    caption.layout->endLayout();
    if (caption.layout->lineCount() != 1)
        return false;
    caption.width = line.naturalTextWidth();
    caption.height = line.ascent() + line.descent();
    return true;
}

void CaptionLayouts::fit(QLabel *label)
{
    Caption caption;
    if (!prepare(label, caption)) {
        // Removes a layout from an earlier fit, so that the filter, if installed, lets QLabel
        // paint.
        captions_.erase(label);
        label->adjustSize();
        return;
    }
    // Rounded up, as a width of 40.2 cut to 40 would clip the last letter.
    label->resize(int(std::ceil(caption.width)), int(std::ceil(caption.height)));
    // Must be read before the insert, after which it would be true in any case. A label that
    // already has an entry is not connected again.
    const bool watched = captions_.count(label) != 0;
    captions_.insert_or_assign(label, std::move(caption));
    if (!watched) {
        label->installEventFilter(this);
        // By the time destroyed is emitted the QLabel part is gone, so the pointer serves only as
        // a key.
        connect(label, &QObject::destroyed, this, [this](QObject *gone) { captions_.erase(gone); });
    }
}

const CaptionLayouts::Caption *CaptionLayouts::keptFor(const QLabel *label) const
{
    const auto kept = captions_.find(label);
    if (kept == captions_.end())
        return nullptr;
    const Caption *found = &kept->second;
    // Whatever fit() relied on is compared again here, so a changed text, font, buddy or style
    // needs no notice: the layout is simply not used until the next fit. A disabled label goes to
    // QLabel, which draws disabled text in the style's way.
    if (!label->isEnabled() || !plainOneLine(label) || found->text != label->text()
        || found->font != label->font() || found->mnemonic != mnemonicOf(label, found->text))
        return nullptr;
    return found;
}

bool CaptionLayouts::drawsKeptLayout(const QLabel *label) const
{
    return keptFor(label) != nullptr;
}

void CaptionLayouts::paint(QLabel *label, const Caption &caption) const
{
    QPainter painter(label);
    QStyleOption option;
    option.initFrom(label);
    painter.setPen(QPen(option.palette.brush(label->foregroundRole()), painter.pen().widthF()));
    const QRectF r(label->rect());
    // Centres the line vertically: a caption 13 high in a label 20 high starts at 3.5. In a label
    // 10 high the offset is -1.5, and the clip below keeps the overhang out.
    const qreal yoff = (r.height() - caption.height) / 2;
    const QRectF bounds(r.x(), r.y() + yoff, caption.width, caption.height);
    if (!r.contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    caption.layout->lineAt(0).draw(&painter, QPointF(r.x(), r.y() + yoff));
}

bool CaptionLayouts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        auto *label = static_cast<QLabel *>(watched);
        if (const Caption *caption = keptFor(label)) {
            paint(label, *caption);
            // True ends the event here, so QLabel does not paint the text a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
