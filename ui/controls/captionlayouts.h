#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

class QLabel;

// Labels whose text is laid out once. A label sized to its text by fit() keeps the layout
// that measured it, and its paint draws that layout instead of laying the text out again, as
// QLabel does at every paint. The drawing is QLabel's own for one line of plain text: the
// same layout, place, pen and clip. A label set up otherwise (rich text, wrapping, a frame,
// margins, another alignment, several lines), or disabled, or whose text or font changed
// since fit(), is sized and painted by QLabel itself.
class CaptionLayouts : public QObject {
public:
    explicit CaptionLayouts(QObject *parent = nullptr);
    ~CaptionLayouts() override;

    // Resizes the label to its text, as QWidget::adjustSize() does, and watches its paints.
    void fit(QLabel *label);

    // Whether the label's next paint draws the kept layout.
    bool drawsKeptLayout(const QLabel *label) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Mnemonic {
        bool shown = false; // the '&' marks a mnemonic rather than standing for itself
        bool underlined = false; // and the letter after it is underlined
        bool operator==(const Mnemonic &) const = default;
    };
    struct Caption {
        QString text;
        QFont font;
        Mnemonic mnemonic;
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal height = 0;
    };

    static Mnemonic mnemonicOf(const QLabel *label, const QString &text);
    bool prepare(const QLabel *label, Caption &caption) const;
    const Caption *keptFor(const QLabel *label) const;
    void paint(QLabel *label, const Caption &caption) const;

    std::unordered_map<const QObject *, Caption> captions_;
};
