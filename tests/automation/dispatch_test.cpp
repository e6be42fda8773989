#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace automation {
namespace {

const InterfaceId kIidList { 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55 };
constexpr DispId kCount = 1;
constexpr DispId kTitle = 2;
constexpr DispId kJoin = 3;

// A list of strings that speaks the layer: Count (get), Title (get/put),
// Join(separator, limit) by id or by name, and enumeration.
class List : public Dispatch {
public:
    explicit List(std::vector<QString> items)
        : m_items(std::move(items))
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        switch (id) {
        case kCount: return count(kind, args);
        case kTitle: return title(kind, args);
        case kJoin: return join(kind, args);
        case kDispIdNewEnum: return newEnum(kind, args);
        default: return Dispatch::invoke(id, kind, args);
        }
    }

    DispId idOfName(QStringView name) const override
    {
        if (name.compare(u"Join", Qt::CaseInsensitive) == 0)
            return kJoin;
        return Dispatch::idOfName(name);
    }

    bool implements(const InterfaceId& iid) const override
    {
        return iid == kIidList || Dispatch::implements(iid);
    }

private:
    Variant count(InvokeKind kind, Arguments args)
    {
        expectGet(kind, args);
        return static_cast<std::int32_t>(m_items.size());
    }

    Variant title(InvokeKind kind, Arguments args)
    {
        if (kind == InvokeKind::Put) {
            expectPut(kind, args);
            m_title = args[0].toString();
            return {};
        }
        expectGet(kind, args);
        return m_title;
    }

    Variant join(InvokeKind kind, Arguments args)
    {
        expectGet(kind, args, 2);
        const QString separator = args[0].toString();
        const std::int32_t limit = args[1].toInt32();
        QStringList parts;
        for (std::size_t i = 0; i < m_items.size() && static_cast<std::int32_t>(i) < limit; ++i)
            parts << m_items[i];
        return parts.join(separator);
    }

    Variant newEnum(InvokeKind kind, Arguments args)
    {
        expectGet(kind, args);
        auto self = RefPtr<List>::retain(this);
        return makeIndexedEnumerator(
            m_items.size(), [self](std::size_t i) { return Variant(self->m_items[i]); });
    }

    std::vector<QString> m_items;
    QString m_title;
};

class DispatchTest : public testsupport::CountingTest {
protected:
    void releaseAll() override { m_list.reset(); }

    RefPtr<List> m_list = makeRef<List>(std::vector<QString> { u"Name"_qs, u"Age"_qs, u"Birth"_qs });
};

TEST_F(DispatchTest, CallsReachTheirMembers)
{
    EXPECT_EQ(get(*m_list, kCount), Variant(std::int32_t { 3 }));
    put(*m_list, kTitle, u"Columns");
    EXPECT_EQ(get(*m_list, kTitle), Variant(u"Columns"));
    EXPECT_EQ(call(*m_list, kJoin, { u",", std::int32_t { 2 } }), Variant(u"Name,Age"));
    EXPECT_EQ(callByName(Variant(m_list), u"join", { u"-", std::int32_t { 9 } }), Variant(u"Name-Age-Birth"));
}

TEST_F(DispatchTest, BadCallsRaiseTheLayersErrors)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        ErrorCode error;
    };
    Dispatch& list = *m_list;
    const Case cases[] = {
        { "unknown_member", [&] { get(list, 99); }, ErrorCode::NotSupported },
        { "unknown_name", [&] { callByName(Variant(m_list), u"Split"); }, ErrorCode::NotSupported },
        { "too_many_arguments", [&] { get(list, kCount, { std::int32_t { 1 } }); },
            ErrorCode::WrongArguments },
        { "too_few_arguments", [&] { call(list, kJoin, { u"," }); }, ErrorCode::WrongArguments },
        { "put_on_read_only", [&] { put(list, kCount, std::int32_t { 1 }); }, ErrorCode::WrongArguments },
        { "wrong_argument_kind",
            [&] {
                call(list, kJoin, { u",", u"many" });
            },
            ErrorCode::TypeMismatch },
        { "object_as_string", [&] { put(list, kTitle, Variant(m_list)); }, ErrorCode::TypeMismatch },
        { "by_name_on_a_string", [&] { callByName(Variant(u"List"), u"Join"); }, ErrorCode::TypeMismatch },
        { "wrong_interface", [&] { (void)list.queryInterface(kIidEnumVariant); }, ErrorCode::NoInterface },
        { "number_as_object", [&] { (void)getObject(list, kCount, kIidList); }, ErrorCode::TypeMismatch },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_RUNTIME_ERROR(c.call(), c.error);
    }
}

TEST_F(DispatchTest, InterfaceQueriesComeInPairs)
{
    EXPECT_EQ(m_list->tryQueryInterface(kIidList).get(), m_list.get());
    EXPECT_EQ(m_list->tryQueryInterface(kIidEnumVariant), nullptr);
    EXPECT_EQ(m_list->queryInterface(kIidDispatch).get(), m_list.get());
    EXPECT_EQ(m_list->referenceCount(), 1) << "every query's reference was released";
}

TEST_F(DispatchTest, ErrorMessageReadsLikeThePlatforms)
{
    const AutomationError error(ErrorCode::NotSupported);
    EXPECT_STREQ(error.what(), "Run-time error '438': Object doesn't support this property or method");
    EXPECT_STREQ(AutomationError(ErrorCode::NoInterface).what(),
        "Run-time error '-2147467262': No such interface supported");
}

TEST_F(DispatchTest, EnumerationWalksInOrder)
{
    QStringList seen;
    for (const Variant& item : each(*m_list))
        seen << item.toString();
    EXPECT_EQ(seen, (QStringList { u"Name"_qs, u"Age"_qs, u"Birth"_qs }));
}

TEST_F(DispatchTest, EnumeratorAtItsEndReturnsNothing)
{
    const auto empty = makeRef<List>(std::vector<QString> {});
    int steps = 0;
    for ([[maybe_unused]] const Variant& item : each(*empty))
        ++steps;
    EXPECT_EQ(steps, 0);

    const RefPtr<Enumerator> cursor = newEnum(*m_list);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cursor->next().has_value());
    EXPECT_FALSE(cursor->next().has_value());
    EXPECT_FALSE(cursor->next().has_value()) << "still nothing, and no error, past the end";
}

TEST_F(DispatchTest, CollectionWithoutEnumeratorRaises)
{
    class Plain : public Dispatch { };
    const auto plain = makeRef<Plain>();
    EXPECT_RUNTIME_ERROR((void)each(*plain), ErrorCode::NotSupported);
}

} // namespace
} // namespace automation
