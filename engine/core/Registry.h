#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Data.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// What a data file is being read into; errors name file, object and field.
struct LoadContext {
    std::string file;
    std::string objectPath;
    std::string field;
    // Finds an object by its path inside the file being loaded.
    std::function<GameObject*(std::string_view)> findObject;
    // Work that needs every object of the file to exist (references).
    std::vector<std::function<void()>> deferred;

    [[noreturn]] void Fail(const std::string& what) const;
    std::string Where() const;
};

// ---- enumerations by name ----
struct EnumTable {
    std::string name;
    bool flags = false;
    std::vector<std::pair<std::string, int64_t>> values;
    const int64_t* Find(std::string_view n) const;
    const std::string* NameOf(int64_t v) const;
};

class Enums {
public:
    static void Register(std::type_index type, EnumTable table);
    static const EnumTable* Find(std::type_index type);
};

template <class E>
void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values, bool flags = false) {
    EnumTable t;
    t.name = std::move(name);
    t.flags = flags;
    for (auto& [n, v] : values) t.values.emplace_back(n, static_cast<int64_t>(v));
    Enums::Register(typeid(E), std::move(t));
}

// Name of an enumeration value ("" when the type or value is unknown).
template <class E>
std::string EnumName(E v) {
    const EnumTable* t = Enums::Find(typeid(E));
    const std::string* n = t ? t->NameOf(static_cast<int64_t>(v)) : nullptr;
    return n ? *n : std::string();
}

int64_t ReadEnumValue(const EnumTable& table, const Data& d, LoadContext& ctx);

// ---- field codecs: how a data value becomes a member ----
template <class M, class Enable = void>
struct FieldCodec;

void ExpectKind(const Data& d, Data::Kind k, LoadContext& ctx);

template <>
struct FieldCodec<bool> {
    static void Read(const Data& d, bool& out, LoadContext& ctx) { ExpectKind(d, Data::Kind::Bool, ctx); out = d.asBool(); }
};
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(const Data& d, M& out, LoadContext& ctx) {
        ExpectKind(d, Data::Kind::Number, ctx);
        double v = d.asNumber();
        if (v != static_cast<double>(static_cast<int64_t>(v))) ctx.Fail("expected a whole number");
        out = static_cast<M>(static_cast<int64_t>(v));
    }
};
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void Read(const Data& d, M& out, LoadContext& ctx) { ExpectKind(d, Data::Kind::Number, ctx); out = static_cast<M>(d.asNumber()); }
};
template <>
struct FieldCodec<std::string> {
    static void Read(const Data& d, std::string& out, LoadContext& ctx) { ExpectKind(d, Data::Kind::String, ctx); out = d.asString(); }
};
template <>
struct FieldCodec<Vec2> {
    static void Read(const Data& d, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Read(const Data& d, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Data> {
    static void Read(const Data& d, Data& out, LoadContext&) { out = d; }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Data& d, E& out, LoadContext& ctx) {
        const EnumTable* t = Enums::Find(typeid(E));
        if (!t) ctx.Fail("enumeration type is not registered");
        out = static_cast<E>(ReadEnumValue(*t, d, ctx));
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Data& d, std::vector<T>& out, LoadContext& ctx) {
        ExpectKind(d, Data::Kind::Array, ctx);
        out.clear();
        out.resize(d.items().size());
        std::string field = ctx.field;
        for (size_t i = 0; i < d.items().size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(d.items()[i], out[i], ctx);
        }
        ctx.field = field;
    }
};
// Object references go by path inside the same file, resolved once every
// object exists. A component reference takes the first such component on it.
GameObject* ResolveObjectPath(const Data& d, LoadContext& ctx);
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Data& d, Ref<T>& out, LoadContext& ctx) {
        if (d.isNull()) { out = nullptr; return; }
        ExpectKind(d, Data::Kind::String, ctx);
        LoadContext* c = &ctx;
        std::string where = ctx.Where();
        Data copy = d;
        ctx.deferred.push_back([c, copy, &out, where]() {
            GameObject* go = ResolveObjectPath(copy, *c);
            if constexpr (std::is_same_v<T, GameObject>) {
                out = go;
            } else {
                T* comp = go ? go->GetComponent<T>() : nullptr;
                if (!comp) throw DataError(where + ": object \"" + copy.asString() + "\" has no component of the expected type");
                out = comp;
            }
        });
    }
};

// ---- named actions that UI controls bind to ----
using ActionFn = std::function<void(Component&, const Data& arg)>;

// A button's or toggle's binding: which component of which object, which
// action, and at most one argument.
struct ActionBinding {
    Ref<GameObject> target;
    std::string component;
    std::string action;
    Data arg;
    // False (and a logged error) when the target or action is gone.
    bool Invoke() const;
    bool Invoke(const Data& dynamicArg) const;
};
template <>
struct FieldCodec<ActionBinding> {
    static void Read(const Data& d, ActionBinding& out, LoadContext& ctx);
};

// ---- component types ----
using FieldSetter = std::function<void(Component&, const Data&, LoadContext&)>;
// A field value read once from data and then set on many components (a
// template built many times). Only for values that never depend on anything
// but the data: references and library lookups are read each time instead.
using FieldApply = std::function<void(Component&)>;
using FieldCompiler = std::function<FieldApply(const Data&, LoadContext&)>;

template <class M>
struct PlainFieldValue : std::bool_constant<std::is_arithmetic_v<M> || std::is_enum_v<M>> {};
template <>
struct PlainFieldValue<std::string> : std::true_type {};
template <>
struct PlainFieldValue<Vec2> : std::true_type {};
template <>
struct PlainFieldValue<Color> : std::true_type {};
template <>
struct PlainFieldValue<Data> : std::true_type {};
template <class T>
struct PlainFieldValue<std::vector<T>> : PlainFieldValue<T> {};

struct FieldInfo {
    std::string name;
    FieldSetter set;
    FieldCompiler compile;  // empty: the value is read by set each time
};

struct TypeInfo {
    std::string name;
    std::string baseName;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
    std::vector<FieldInfo> fields;
    std::vector<std::pair<std::string, ActionFn>> actions;
    // Fields a data file must set: their default means nothing (a coin's value).
    std::vector<std::string> required;

    const FieldSetter* FindField(std::string_view n) const;  // includes bases
    const FieldInfo* FindFieldInfo(std::string_view n) const;  // includes bases
    const ActionFn* FindAction(std::string_view n) const;    // includes bases
    bool IsA(std::string_view typeName) const;               // this type or a base
    const TypeInfo* base() const;

private:
    mutable const TypeInfo* base_ = nullptr;  // found on first use: bases may register later
};

template <class T>
class ComponentType;

class ComponentRegistry {
public:
    static TypeInfo& Declare(const std::string& name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // Creates a component of a registered, concrete type; null when unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::unique_ptr<Component> Create(const TypeInfo& type);
    static std::vector<std::string> Names();

    template <class T>
    static bool Add(const char* name, void (*describe)(ComponentType<T>&));
};

template <class T>
class ComponentType {
public:
    explicit ComponentType(TypeInfo& info) : info_(info) {}

    // Fields and actions of a registered base type apply here too.
    ComponentType& Base(const char* baseName) { info_.baseName = baseName; return *this; }
    // A data file that makes this component (or one based on it) must set the field.
    ComponentType& Required(const char* fieldName) { info_.required.emplace_back(fieldName); return *this; }

    template <class M, class C>
    ComponentType& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f{name, [member](Component& c, const Data& d, LoadContext& ctx) {
                        FieldCodec<M>::Read(d, static_cast<C&>(Self(c)).*member, ctx);
                    }, nullptr};
        if constexpr (PlainFieldValue<M>::value)
            f.compile = [member](const Data& d, LoadContext& ctx) -> FieldApply {
                M v{};
                FieldCodec<M>::Read(d, v, ctx);
                return [member, v](Component& c) { static_cast<C&>(Self(c)).*member = v; };
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field set through a setter (a property with side effects).
    template <class M, class C>
    ComponentType& Property(const char* name, void (C::*setter)(M)) {
        using V = std::decay_t<M>;
        FieldInfo f{name, [setter](Component& c, const Data& d, LoadContext& ctx) {
                        V v{};
                        FieldCodec<V>::Read(d, v, ctx);
                        (static_cast<C&>(Self(c)).*setter)(v);
                    }, nullptr};
        if constexpr (PlainFieldValue<V>::value)
            f.compile = [setter](const Data& d, LoadContext& ctx) -> FieldApply {
                V v{};
                FieldCodec<V>::Read(d, v, ctx);
                return [setter, v](Component& c) { (static_cast<C&>(Self(c)).*setter)(v); };
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class C>
    ComponentType& Action(const char* name, void (C::*fn)()) {
        info_.actions.emplace_back(name, [fn](Component& c, const Data&) { (static_cast<C&>(Self(c)).*fn)(); });
        return *this;
    }
    template <class C, class A>
    ComponentType& Action(const char* name, void (C::*fn)(A)) {
        info_.actions.emplace_back(name, [fn, name](Component& c, const Data& arg) {
            std::decay_t<A> v{};
            LoadContext ctx;
            ctx.field = std::string("argument of ") + name;
            FieldCodec<std::decay_t<A>>::Read(arg, v, ctx);
            (static_cast<C&>(Self(c)).*fn)(v);
        });
        return *this;
    }

private:
    // Most components are exactly T (its own fields); a derived type's
    // components reach T's fields through the checked cast.
    static T& Self(Component& c) {
        if (typeid(c) == typeid(T)) return static_cast<T&>(c);
        return dynamic_cast<T&>(c);
    }
    TypeInfo& info_;
};

template <class T>
bool ComponentRegistry::Add(const char* name, void (*describe)(ComponentType<T>&)) {
    TypeInfo& info = Declare(name, typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    ComponentType<T> t(info);
    if (describe) describe(t);
    return true;
}

}  // namespace engine

#define NABBER_CAT2(a, b) a##b
#define NABBER_CAT(a, b) NABBER_CAT2(a, b)

// Registers a component type under a name and describes its data fields:
//   NABBER_COMPONENT(SpriteRenderer, "SpriteRenderer") { t.Field("sortingOrder", &SpriteRenderer::sortingOrder); }
#define NABBER_COMPONENT(Type, Name)                                                                  \
    static void NABBER_CAT(nabber_describe_, __LINE__)(::engine::ComponentType<Type> & t);           \
    [[maybe_unused]] static const bool NABBER_CAT(nabber_registered_, __LINE__) =                    \
        ::engine::ComponentRegistry::Add<Type>(Name, &NABBER_CAT(nabber_describe_, __LINE__));        \
    static void NABBER_CAT(nabber_describe_, __LINE__)([[maybe_unused]] ::engine::ComponentType<Type> & t)

// Runs a block once at start-up (used to register enumerations).
#define NABBER_STARTUP                                                                             \
    static void NABBER_CAT(nabber_startup_, __LINE__)();                                             \
    [[maybe_unused]] static const bool NABBER_CAT(nabber_startup_done_, __LINE__) =                  \
        (NABBER_CAT(nabber_startup_, __LINE__)(), true);                                             \
    static void NABBER_CAT(nabber_startup_, __LINE__)()
