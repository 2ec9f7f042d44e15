#pragma once

#include <utility>
#include <variant>

// A value or the error that stands in for it. Errors here are plain values with a
// bilingual description, so a caller can show them without knowing where they came from.
template <typename T, typename E> class Expected final {
public:
    Expected(T value) : m_content(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : m_content(std::in_place_index<1>, std::move(error)) {}

    bool hasValue() const { return m_content.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const T& value() const& { return std::get<0>(m_content); }
    T& value() & { return std::get<0>(m_content); }
    T&& value() && { return std::get<0>(std::move(m_content)); }
    const E& error() const { return std::get<1>(m_content); }

private:
    std::variant<T, E> m_content;
};
