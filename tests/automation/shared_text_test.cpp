// A Variant holding shared text: the same String as one holding a QString,
// counted without atomics, and never changed or freed under its holder.

#include "automation/late_bound.h"
#include "automation/shared_text.h"
#include "automation/variant.h"

#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace automation {
namespace {

using namespace Qt::Literals::StringLiterals;

// A block holding `text` followed by its '\0', and a view of all of it.
SharedText sharedText(const QString& text, RefPtr<TextBlock>* keep = nullptr)
{
    RefPtr<TextBlock> block = TextBlock::make(text.size() + 1);
    std::copy_n(text.utf16(), text.size() + 1, block->data());
    if (keep)
        *keep = block;
    return SharedText(block, block->data(), text.size());
}

TEST(SharedText, IsAStringLikeAnyOther)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = { { "Name", u"Hollick, Brandt"_s }, { "Number", u" 42 "_s }, { "Word", u"true"_s },
        { "Empty", u""_s } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant shared = sharedText(c.text);
        const Variant plain = c.text;
        EXPECT_EQ(shared.kind(), VariantKind::String);
        EXPECT_TRUE(shared.isString());
        EXPECT_EQ(shared, plain);
        EXPECT_EQ(plain, shared);
        EXPECT_EQ(shared.toString(), c.text);
        EXPECT_EQ(shared.stringRef(), QStringView(c.text));
        EXPECT_EQ(shared.debugString(), plain.debugString());
    }
    EXPECT_EQ(Variant(sharedText(u" 42 "_s)).toInt32(), 42);
    EXPECT_EQ(Variant(sharedText(u"true"_s)).toBoolean(), Boolean::True);
    EXPECT_FALSE(Variant(sharedText(u"Hollick"_s)) == Variant(sharedText(u"hollick"_s)));
    EXPECT_FALSE(Variant(sharedText(u"40"_s)) == Variant(std::int32_t { 40 }));
}

TEST(SharedText, CountsItsBlockAndKeepsItAlive)
{
    RefPtr<TextBlock> block;
    Variant held = sharedText(u"Pendry, Tobin"_s, &block);
    EXPECT_EQ(block->referenceCount(), 2);
    EXPECT_TRUE(block->isShared());
    {
        const Variant copy = held;
        EXPECT_EQ(block->referenceCount(), 3);
    }
    EXPECT_EQ(block->referenceCount(), 2);
    const TextBlock* raw = block.get();
    block.reset();
    // The variant alone keeps the block, so the text is still there.
    EXPECT_EQ(held.stringRef().utf16(), raw->data());
    EXPECT_EQ(held.toString(), u"Pendry, Tobin"_s);
}

TEST(SharedText, AStringHandedOutSharesTheBlockAndOutlivesIt)
{
    RefPtr<TextBlock> block;
    QString out;
    {
        const Variant held = sharedText(u"Dazoza, Ana"_s, &block);
        out = held.toString();
        EXPECT_EQ(out.constData(), reinterpret_cast<const QChar*>(block->data()));
    }
    // Only the block's owner holds it now, yet the QString still sees it.
    EXPECT_EQ(block->referenceCount(), 1);
    EXPECT_TRUE(block->isShared());
    block.reset();
    EXPECT_EQ(out, u"Dazoza, Ana"_s);
    out.append(u" and more"_s);
    EXPECT_EQ(out, u"Dazoza, Ana and more"_s);
}

// A block holding `text`'s Latin-1 bytes and nothing after them.
SharedText latin1Text(const QString& text, RefPtr<TextBlock>* keep = nullptr)
{
    const QByteArray bytes = text.toLatin1();
    RefPtr<TextBlock> block = TextBlock::makeBytes(bytes.size());
    std::copy_n(bytes.constData(), bytes.size(), block->bytes());
    if (keep)
        *keep = block;
    return SharedText::latin1(block, block->bytes(), bytes.size());
}

// Latin-1 text is the same String as any other, read in place until someone
// asks for UTF-16, and then widened once.
TEST(SharedText, Latin1IsAStringLikeAnyOther)
{
    const QString texts[] = { u"Hollick, Brandt"_s, u""_s, u"Ærø, Jürgen ÿ"_s, u" 42 "_s,
        u"a text that is longer than sixteen bytes, é"_s, QString(2000, u'é') };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const SharedText shared = latin1Text(text);
        ASSERT_TRUE(shared.isLatin1());
        EXPECT_EQ(shared.latin1(), QLatin1StringView(text.toLatin1()));
        const Variant value = shared;
        EXPECT_EQ(value, Variant(text));
        EXPECT_EQ(value.stringRef(), QStringView(text));
        EXPECT_EQ(value.stringRef().utf16()[text.size()], u'\0') << "a widened text ends as QString's do";
        EXPECT_EQ(value.toString(), text);
    }
    EXPECT_EQ(Variant(latin1Text(u" 42 "_s)).toInt32(), 42);
}

// Widened copies reuse memory only once nobody holds the last one: a view
// held stays as it was while other texts are widened.
TEST(SharedText, AWidenedTextHeldStaysAsItWas)
{
    RefPtr<TextBlock> block;
    const Variant first = latin1Text(u"Pendry, Tobin"_s, &block);
    const QStringView firstView = first.stringRef();
    EXPECT_EQ(block->referenceCount(), 1) << "the widened copy no longer needs the bytes";
    const QString handedOut = Variant(latin1Text(u"Marwick, Ulysses"_s)).toString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Variant(latin1Text(u"Dazoza, Ana"_s)).stringRef(), u"Dazoza, Ana"_s);
    EXPECT_EQ(firstView, u"Pendry, Tobin"_s);
    EXPECT_EQ(handedOut, u"Marwick, Ulysses"_s);
    EXPECT_EQ(first.stringRef().utf16(), firstView.utf16()) << "widened once, not again";
}

class TakenObjectTest : public testsupport::CountingTest { };

// An object that is only what its own interface says.
const InterfaceId kIidProbe { 0x6a1f0c2e, 0x1b7d, 0x4c55, 0x9e, 0x31, 0x44, 0x0b, 0x7a, 0x2d, 0x19, 0x58 };
const InterfaceId kIidOther { 0x6a1f0c2f, 0x1b7d, 0x4c55, 0x9e, 0x31, 0x44, 0x0b, 0x7a, 0x2d, 0x19, 0x58 };
class Probe final : public Dispatch {
public:
    Probe()
        : Dispatch(&kIidProbe)
    {
    }
};

TEST_F(TakenObjectTest, ATemporaryPassesItsReferenceOn)
{
    const auto probe = makeRef<Probe>();
    RefPtr<Dispatch> taken = queryResult(Variant(probe), kIidProbe);
    EXPECT_EQ(taken.get(), probe.get());
    EXPECT_EQ(probe->referenceCount(), 2);

    Variant held = probe;
    EXPECT_EQ(std::move(held).takeObject().get(), probe.get());
    EXPECT_TRUE(held.isEmpty());
    Variant text = u"not an object"_s;
    EXPECT_EQ(std::move(text).takeObject(), nullptr);
    EXPECT_EQ(text, Variant(u"not an object"_s));
    EXPECT_EQ(probe->referenceCount(), 2);
}

TEST_F(TakenObjectTest, AWrongTemporaryRaisesAndReleases)
{
    const auto probe = makeRef<Probe>();
    const auto errorOf = [](auto&& call) {
        try {
            call();
        } catch (const AutomationError& error) {
            return error.code();
        }
        return ErrorCode {};
    };
    EXPECT_EQ(errorOf([&] { (void)queryResult(Variant(probe), kIidOther); }), ErrorCode::NoInterface);
    EXPECT_EQ(
        errorOf([&] { (void)queryResult(Variant(std::int32_t { 1 }), kIidProbe); }), ErrorCode::TypeMismatch);
    EXPECT_EQ(probe->referenceCount(), 1);
}

TEST(SharedText, AnAdoptedBlockIsSharedWhileAnyoneElseHoldsItsMemory)
{
    // Whoever frees a block's memory early, page by page, asks this first.
    for (const bool utf16 : { false, true }) {
        SCOPED_TRACE(utf16 ? "utf16" : "latin1");
        QByteArray bytes(64, 'x');
        QString units(64, u'x');
        RefPtr<TextBlock> block = utf16 ? TextBlock::adoptUtf16(units, 8) : TextBlock::adoptLatin1(bytes, 8);
        EXPECT_TRUE(block->isShared()) << "the memory is still held where it came from";
        bytes = QByteArray();
        units = QString();
        EXPECT_FALSE(block->isShared()) << "no one else holds the memory";
        const RefPtr<TextBlock> another = block;
        EXPECT_TRUE(block->isShared()) << "a second reference holds it";
    }
}

} // namespace
} // namespace automation
