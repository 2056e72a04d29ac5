/*
 * Checks the Qt clipboard wrapper against the real system clipboard. Named formats carry raw
 * bytes, and the empty format name stands for text, which the wrapper takes and gives in the
 * encoding produced by common::Utf8ToSjis. Other programs read that text as Unicode. Every SetData
 * replaces the whole clipboard, and a format another program stores under the Windows-style MIME
 * name is read back by its plain name.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "common/convert.h"
#include "platform/qt/qt_clipboard.h"

using platform::qt::MimeTypeOfFormat;
using platform::qt::TQtClipboard;

TEST(QtClipboard, NamedFormatsAndTextRoundTripThroughTheSystemClipboard) {
    TQtClipboard clipboard;
    // Record streams are binary: NUL bytes and every high byte must survive.
    std::string records("PGR\0\x01\xFF\x95\x5C", 8);
    // The text mixes wide and half-width characters with a CRLF, so the conversion to and from the
    // wrapper's text encoding is tested in both directions.
    const std::string text = common::Utf8ToSjis("表示ｶﾅ\r\nabc");
    clipboard.SetData({{"PagoreenVer0200", records}, {"PagoreenItem", "12\r\n"}, {"", text}});

    EXPECT_TRUE(clipboard.HasFormat("PagoreenVer0200"));
    EXPECT_TRUE(clipboard.HasFormat("PagoreenItem"));
    EXPECT_FALSE(clipboard.HasFormat("PagoreenItemUrl"));
    // The empty name asks for the text entry, so it is present here only because the same SetData
    // call included text.
    EXPECT_TRUE(clipboard.HasFormat(""));
    EXPECT_EQ(clipboard.GetFormat("PagoreenVer0200"), records);
    EXPECT_EQ(clipboard.GetFormat("PagoreenItem"), std::optional<std::string>("12\r\n"));
    EXPECT_FALSE(clipboard.GetFormat("PagoreenItemUrl").has_value());
    EXPECT_EQ(clipboard.GetText(), text);
    // A direct Qt read shows the stored text was converted back to Unicode with the CRLF kept.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("表示ｶﾅ\r\nabc")) << "others see Unicode";

    // This call holds only one named format, so both the earlier records and the text must be gone
    // afterwards.
    clipboard.SetData({{"PagoreenItemUrl", "x"}});
    EXPECT_FALSE(clipboard.HasFormat("PagoreenVer0200")) << "setting replaces everything";
    EXPECT_FALSE(clipboard.GetText().has_value());
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat("PagoreenItemUrl"));
}

TEST(QtClipboard, ReadsFormatsPutThereByOthersUnderTheWindowsMimeName) {
    EXPECT_EQ(MimeTypeOfFormat("PagoreenVer0200_2"),
              QStringLiteral("application/x-qt-windows-mime;value=\"PagoreenVer0200_2\""));
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is allocated
    // with new and not deleted here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"PagoreenVer0200_2\""), QByteArray("\x01\x02", 2));
    data->setText(QStringLiteral("ソース"));
    QGuiApplication::clipboard()->setMimeData(data);

    // The wrapper is built after the data is placed, so what it returns comes from the system
    // clipboard and not from state of its own.
    TQtClipboard clipboard;
    EXPECT_EQ(clipboard.GetFormat("PagoreenVer0200_2"), std::string("\x01\x02", 2));
    EXPECT_EQ(clipboard.GetText(), common::Utf8ToSjis("ソース"));
    // Like GetText, the empty name falls through to the text entry.
    EXPECT_EQ(clipboard.GetFormat(""), common::Utf8ToSjis("ソース"));
}
