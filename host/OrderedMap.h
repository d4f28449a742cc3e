#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "host/HostFailures.h"

namespace host_std {

// The host's ordered map, in its library's layout: a pointer to the head node,
// then the element count. The head exists from construction on; its parent is
// the root, its left the smallest node and its right the largest, all three the
// head itself while the map is empty. Every missing child points at the head.
// The tree is red-black, keys ascending by operator<, each node one block of
// the global operator new, so the host can search, extend and free a map the
// plug-in grew, and the other way round. Keys are only ever added.
template <class Key, class Value>
class OrderedMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<const Key, Value>;
    using size_type = std::size_t;

    static constexpr char Red = 0;
    static constexpr char Black = 1;

    struct Node {
        Node* Left;
        Node* Parent;
        Node* Right;
        char Colour;
        char IsNil;  // 1 only in the head
        value_type Entry;
    };

    template <class Entry>
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(Node* node) : node_(node) {}
        Entry& operator*() const { return node_->Entry; }
        Entry* operator->() const { return &node_->Entry; }
        // In key order; past the largest node comes the head, which is end().
        Iterator& operator++() {
            if (!node_->Right->IsNil) {
                node_ = Smallest(node_->Right);
                return *this;
            }
            Node* parent = node_->Parent;
            while (!parent->IsNil && node_ == parent->Right) {
                node_ = parent;
                parent = parent->Parent;
            }
            node_ = parent;
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.node_ == b.node_; }
        Node* NodeOf() const { return node_; }

    private:
        Node* node_ = nullptr;
    };
    using iterator = Iterator<value_type>;
    using const_iterator = Iterator<const value_type>;

    OrderedMap() : head_(static_cast<Node*>(::operator new(sizeof(Node)))) {
        head_->Left = head_->Parent = head_->Right = head_;
        head_->Colour = Black;
        head_->IsNil = 1;
    }
    OrderedMap(const OrderedMap&) = delete;
    OrderedMap& operator=(const OrderedMap&) = delete;
    ~OrderedMap() {
        clear();
        ::operator delete(head_, sizeof(Node));
    }

    size_type size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    static constexpr size_type max_size() noexcept { return SIZE_MAX / sizeof(Node); }

    iterator begin() noexcept { return iterator(head_->Left); }
    iterator end() noexcept { return iterator(head_); }
    const_iterator begin() const noexcept { return const_iterator(head_->Left); }
    const_iterator end() const noexcept { return const_iterator(head_); }

    iterator find(const Key& key) noexcept { return iterator(FindNode(key)); }
    const_iterator find(const Key& key) const noexcept { return const_iterator(FindNode(key)); }
    size_type count(const Key& key) const noexcept { return FindNode(key) == head_ ? 0 : 1; }
    // The key's value, or null: a lookup whose outcome is tested once, where
    // find's iterator is compared with end() and then tested again.
    const Value* find_value(const Key& key) const noexcept {
        const Node* const node = FindNode(key, nullptr);
        return node != nullptr ? &node->Entry.second : nullptr;
    }

    Value& at(const Key& key) { return Found(FindNode(key)); }
    const Value& at(const Key& key) const { return Found(FindNode(key)); }
    Value& operator[](const Key& key) { return emplace(key, Value()).first->second; }

    // Enters key -> value unless the key is there already; either way the
    // iterator names the key's entry. A failed allocation changes nothing.
    std::pair<iterator, bool> emplace(const Key& key, const Value& value) {
        Node* parent = head_;
        bool onLeft = true;
        for (Node* node = head_->Parent; !node->IsNil;) {
            parent = node;
            if (key < node->Entry.first) {
                onLeft = true;
                node = node->Left;
            } else if (node->Entry.first < key) {
                onLeft = false;
                node = node->Right;
            } else {
                return {iterator(node), false};
            }
        }
        if (size_ == max_size()) {
            RaiseLengthError("map/set too long");
        }
        Node* const fresh = static_cast<Node*>(::operator new(sizeof(Node)));
        try {
            ::new (static_cast<void*>(&fresh->Entry)) value_type(key, value);
        } catch (...) {
            ::operator delete(fresh, sizeof(Node));
            throw;
        }
        fresh->Left = fresh->Right = head_;
        fresh->Parent = parent;
        fresh->Colour = Red;
        fresh->IsNil = 0;
        Link(fresh, parent, onLeft);
        return {iterator(fresh), true};
    }

    void clear() noexcept {
        Free(head_->Parent);
        head_->Left = head_->Parent = head_->Right = head_;
        size_ = 0;
    }

    // The head node, for the host's own checks of the tree.
    const Node* Head() const noexcept { return head_; }

private:
    static Node* Smallest(Node* node) {
        while (!node->Left->IsNil) {
            node = node->Left;
        }
        return node;
    }

    // The key's node, or `missing` when it has none.
    Node* FindNode(const Key& key, Node* missing) const noexcept {
        Node* node = head_->Parent;
        while (!node->IsNil) {
            if (key < node->Entry.first) {
                node = node->Left;
            } else if (node->Entry.first < key) {
                node = node->Right;
            } else {
                return node;
            }
        }
        return missing;
    }
    Node* FindNode(const Key& key) const noexcept { return FindNode(key, head_); }

    Value& Found(Node* node) const {
        if (node == head_) {
            RaiseOutOfRange("invalid map<K, T> key");
        }
        return node->Entry.second;
    }

    // Hangs a red node under its parent, then restores the red-black rules.
    void Link(Node* fresh, Node* parent, bool onLeft) noexcept {
        ++size_;
        if (parent == head_) {
            head_->Parent = head_->Left = head_->Right = fresh;
        } else if (onLeft) {
            parent->Left = fresh;
            if (parent == head_->Left) {
                head_->Left = fresh;
            }
        } else {
            parent->Right = fresh;
            if (parent == head_->Right) {
                head_->Right = fresh;
            }
        }
        // A red node under a red parent: the head is black, so the loop ends
        // at the root's children at the latest, and a red parent always has a
        // grandparent that is a node.
        for (Node* node = fresh; node->Parent->Colour == Red;) {
            Node* const up = node->Parent;
            Node* const grand = up->Parent;
            const bool upOnLeft = up == grand->Left;
            Node* const uncle = upOnLeft ? grand->Right : grand->Left;
            if (uncle->Colour == Red) {
                up->Colour = Black;
                uncle->Colour = Black;
                grand->Colour = Red;
                node = grand;
                continue;
            }
            if (node == (upOnLeft ? up->Right : up->Left)) {
                node = up;
                Rotate(node, upOnLeft);
            }
            node->Parent->Colour = Black;
            grand->Colour = Red;
            Rotate(grand, !upOnLeft);
        }
        head_->Parent->Colour = Black;
    }

    // Turns `node` down to the left (toLeft) or right, its child on the other
    // side taking its place.
    void Rotate(Node* node, bool toLeft) noexcept {
        Node* const child = toLeft ? node->Right : node->Left;
        Node* const inner = toLeft ? child->Left : child->Right;
        (toLeft ? node->Right : node->Left) = inner;
        if (!inner->IsNil) {
            inner->Parent = node;
        }
        child->Parent = node->Parent;
        if (node == head_->Parent) {
            head_->Parent = child;
        } else if (node == node->Parent->Left) {
            node->Parent->Left = child;
        } else {
            node->Parent->Right = child;
        }
        (toLeft ? child->Left : child->Right) = node;
        node->Parent = child;
    }

    // Frees a subtree: the right side by recursion, the left by the loop, so
    // the depth is at most the tree's height.
    static void Free(Node* node) noexcept {
        while (!node->IsNil) {
            Free(node->Right);
            Node* const left = node->Left;
            node->Entry.~value_type();
            ::operator delete(node, sizeof(Node));
            node = left;
        }
    }

    Node* head_;
    size_type size_ = 0;
};

}  // namespace host_std
