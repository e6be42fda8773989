#pragma once

// The late-bound interface: every member is reached by a dispatch id.
//
//   class Counter : public Dispatch {
//       Variant invoke(DispId id, InvokeKind kind, Arguments args) override {
//           switch (id) {
//           case 1: return getCount(kind, args);   // one-line cases forward to typed methods
//           default: return Dispatch::invoke(id, kind, args);
//           }
//       }
//   };
//   Variant count = get(*counter, 1);

#include "automation/ref_counted.h"
#include "automation/variant.h"

#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <span>

namespace automation {

using DispId = std::int32_t;
using InterfaceId = QUuid;
using Arguments = std::span<const Variant>;

/// The default member, reached when an object is used as a value or called.
inline constexpr DispId kDispIdValue = 0;
/// The member that hands out a collection's enumerator.
inline constexpr DispId kDispIdNewEnum = -4;

/// The base interfaces every counted object implements.
inline constexpr InterfaceId kIidUnknown { 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x46 };
inline constexpr InterfaceId kIidDispatch { 0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x46 };
/// The enumerator interface that the member `kDispIdNewEnum` returns.
inline constexpr InterfaceId kIidEnumVariant { 0x00020404, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x46 };

/// How a member is reached. A get and a method call are interchangeable for
/// members that return a value, as on the platform, where a call with
/// parentheses asks for both.
enum class InvokeKind { Get, Put, Method };

[[nodiscard]] QString kindName(InvokeKind kind);

class Dispatch : public RefCounted {
public:
    /// Calls member `id`. A put passes its value as the one argument and
    /// returns empty. Raises 438 for an unknown member, 450 for a wrong number
    /// of arguments or a put on a read-only member, 13 for a wrong kind.
    /// The base implementation raises 438 for every id.
    virtual Variant invoke(DispId id, InvokeKind kind, Arguments args);

    /// The id of the member named `name`, compared without case. Raises 438
    /// when there is none; the base implementation knows no names.
    [[nodiscard]] virtual DispId idOfName(QStringView name) const;

    /// Whether this object can be used as `iid`. Every object is an IUnknown
    /// and an IDispatch; subclasses add their own interface ids.
    [[nodiscard]] virtual bool implements(const InterfaceId& iid) const;

    /// This object as `iid`: a new reference, or null when it is not one.
    [[nodiscard]] RefPtr<Dispatch> tryQueryInterface(const InterfaceId& iid)
    {
        // The object's own interface, the one asked for nearly every time, is
        // compared here without a virtual call, and usually by address, since
        // callers pass the contract's own constant.
        if (isOwnInterface(iid) || implements(iid))
            return RefPtr<Dispatch>::retain(this);
        return nullptr;
    }
    /// This object as `iid`: a new reference. Raises "No such interface supported".
    [[nodiscard]] RefPtr<Dispatch> queryInterface(const InterfaceId& iid)
    {
        RefPtr<Dispatch> result = tryQueryInterface(iid);
        if (!result)
            throwNoInterface();
        return result;
    }

    /// `object` as `iid`, taking over the reference it holds: the same object,
    /// or, when it is not an `iid`, raises "No such interface supported" and
    /// releases it. `object` must not be null.
    [[nodiscard]] static RefPtr<Dispatch> takeInterface(RefPtr<Dispatch> object, const InterfaceId& iid)
    {
        if (!object->isOwnInterface(iid) && !object->implements(iid))
            throwNoInterface();
        return object;
    }

protected:
    Dispatch() = default;
    /// An object whose one interface of its own is `*ownInterface`, which
    /// must outlive it (an id of a contract header does); implements()
    /// answers it too.
    explicit Dispatch(const InterfaceId* ownInterface)
        : m_ownInterface(ownInterface ? ownInterface : &kIidUnknown)
    {
    }
    ~Dispatch() override = default;

private:
    [[nodiscard]] bool isOwnInterface(const InterfaceId& iid) const
    {
        return m_ownInterface == &iid || *m_ownInterface == iid;
    }
    [[noreturn]] static void throwNoInterface();

    // Never null: an object with no interface of its own names IUnknown, which
    // every object is anyway, so that asking needs no test for null.
    const InterfaceId* m_ownInterface = &kIidUnknown;
};

/// Raises 450, "Wrong number of arguments or invalid property assignment".
[[noreturn]] void throwWrongArguments();
/// Raises 13, "Type mismatch".
[[noreturn]] void throwTypeMismatch();

/// Argument checks for implementers: each raises the layer's error. They are
/// inline because every member call makes one.
/// Raises 450 unless `args` holds exactly `count` values.
inline void expectArgumentCount(Arguments args, std::size_t count)
{
    if (args.size() != count)
        throwWrongArguments();
}
/// Raises 450 unless `kind` is a put with exactly one value.
inline void expectPut(InvokeKind kind, Arguments args)
{
    if (kind != InvokeKind::Put || args.size() != 1)
        throwWrongArguments();
}
/// Raises 450 unless `kind` is a get or a method call with `count` arguments.
inline void expectGet(InvokeKind kind, Arguments args, std::size_t count = 0)
{
    if (kind == InvokeKind::Put || args.size() != count)
        throwWrongArguments();
}

} // namespace automation
