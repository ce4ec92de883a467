#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "position/case.h"
#include "position/piece.h"

// An ordered, growable list that keeps its first N elements inside itself and
// only goes to the heap beyond them. The generators and the search build many
// short lists; keeping them off the heap keeps the hot path free of
// allocations. Elements must be trivially copyable.
template <class T, std::size_t N>
class PetiteListe {
    static_assert(std::is_trivially_copyable<T>::value, "elements are copied bytewise");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    PetiteListe() {}
    PetiteListe(std::initializer_list<T> elements) {
        for (const T& e : elements) push_back(e);
    }
    template <class Iter>
    PetiteListe(Iter debut, Iter fin) {
        for (; debut != fin; ++debut) push_back(*debut);
    }
    PetiteListe(const T* debut, std::size_t n) { assigne(debut, n); }
    PetiteListe(const PetiteListe& autre) { copiede(autre); }
    PetiteListe& operator=(const PetiteListe& autre) {
        if (this != &autre) {
            n_ = 0;
            copiede(autre);
        }
        return *this;
    }
    ~PetiteListe() {
        if (tas_) std::free(tas_);
    }

    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T* data() { return tas_ ? tas_ : interne(); }
    const T* data() const { return tas_ ? tas_ : interne(); }
    T* begin() { return data(); }
    T* end() { return data() + n_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + n_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[n_ - 1]; }
    const T& back() const { return data()[n_ - 1]; }

    void clear() { n_ = 0; }
    void push_back(const T& e) {
        if (n_ == capacite()) agrandit(n_ + 1);
        data()[n_++] = e;
    }
    void reserve(std::size_t c) {
        if (c > capacite()) agrandit(c);
    }
    // Replaces the content with n elements copied from debut.
    void assigne(const T* debut, std::size_t n) {
        n_ = 0;
        reserve(n);
        if (n) std::memcpy(static_cast<void*>(data()), debut, n * sizeof(T));
        n_ = n;
    }
    template <class Liste>
    void append(const Liste& autre) {
        reserve(n_ + autre.size());
        for (const T& e : autre) data()[n_++] = e;
    }

    template <class Liste>
    bool egale(const Liste& autre) const {
        if (autre.size() != n_) return false;
        std::size_t i = 0;
        for (const auto& e : autre)
            if (!(data()[i++] == e)) return false;
        return true;
    }
    bool operator==(const PetiteListe& autre) const { return egale(autre); }

private:
    T* interne() { return reinterpret_cast<T*>(stock_); }
    const T* interne() const { return reinterpret_cast<const T*>(stock_); }
    std::size_t capacite() const { return tas_ ? cap_ : N; }

    // The first n_ elements are always written before they are read; the
    // compiler cannot see that through the inline storage.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    void agrandit(std::size_t besoin) {
        std::size_t nouvelle = capacite() * 2;
        if (nouvelle < besoin) nouvelle = besoin;
        T* bloc = static_cast<T*>(std::malloc(nouvelle * sizeof(T)));
        if (!bloc) throw std::bad_alloc();
        if (n_) std::memcpy(static_cast<void*>(bloc), data(), n_ * sizeof(T));
        if (tas_) std::free(tas_);
        tas_ = bloc;
        cap_ = nouvelle;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    void copiede(const PetiteListe& autre) { assigne(autre.data(), autre.n_); }

    T* tas_ = nullptr;
    std::size_t n_ = 0;
    std::size_t cap_ = 0;
    alignas(T) unsigned char stock_[N * sizeof(T)];
};

// A list of squares in the order the generators found them (duplicates allowed).
using ListeCases = PetiteListe<Case, 64>;
// A list of pieces: history entries and the copies that the search saves.
using ListePieces = PetiteListe<Piece, 32>;
