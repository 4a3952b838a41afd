/*
 * Checks how transforms combine through a parent, how reparenting treats world position, how
 * siblings are ordered, and which objects the path and tag searches return. Each test builds its
 * own small tree with NewObject, changes local values, and reads world values back.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}
class TransformTest : public testsupport::EngineTest {};
}  // namespace

TEST_F(TransformTest, WorldPositionThroughRotatedMirroredParent) {
    GameObject* p = NewObject("p");
    p->transform()->SetLocalPosition({10, 0});
    p->transform()->SetLocalRotation(90);
    GameObject* c = NewObject("c", p->transform());
    c->transform()->SetLocalPosition({1, 0});
    // The parent's 90 degree turn takes the child's {1, 0} to {0, 1}, and adding {10, 0} gives
    // {10, 1}: positive angles turn counterclockwise.
    ExpectNear(c->transform()->position(), {10, 1});
    p->transform()->SetLocalRotation(0);
    p->transform()->SetLocalScale({-1, 1});
    // The mirrored scale takes {1, 0} to {-1, 0}, so x is 10 - 1 = 9. The child itself was not
    // touched, so its world position has to follow the parent's new values.
    ExpectNear(c->transform()->position(), {9, 0});
}

TEST_F(TransformTest, ReparentKeepingOrDroppingWorldPosition) {
    GameObject* a = NewObject("a");
    a->transform()->SetLocalPosition({5, 5});
    GameObject* b = NewObject("b");
    b->transform()->SetLocalPosition({1, 2});
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 2});
    // Keeping the world position rewrites the local one: {1, 2} - {5, 5} = {-4, -3}.
    ExpectNear(b->transform()->localPosition(), {-4, -3});
    GameObject* c = NewObject("c");
    c->transform()->SetLocalPosition({1, 2});
    c->transform()->SetParent(a->transform(), false);
    // Here the local {1, 2} is kept instead, so the object jumps to {5, 5} + {1, 2}.
    ExpectNear(c->transform()->position(), {6, 7});
    // Moving the parent carries the children.
    a->transform()->Translate({0, -1});
    ExpectNear(b->transform()->position(), {1, 1});
    EXPECT_EQ(a->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject(), b);
    // Without the second argument the world position is kept, as the last check shows.
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(a->transform()->childCount(), 1);
    ExpectNear(b->transform()->position(), {1, 1});
}

TEST_F(TransformTest, SiblingOrderAndFindByPath) {
    GameObject* root = NewObject("root");
    GameObject* x = NewObject("x", root->transform());
    GameObject* y = NewObject("y", root->transform());
    NewObject("z", y->transform());
    EXPECT_EQ(root->transform()->Find("y/z")->gameObject()->name(), "z");
    EXPECT_EQ(GameObject::Find("root/y/z")->name(), "z");
    x->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject(), x);
    EXPECT_EQ(x->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(x->transform()->Path(), "root/x");
}

TEST_F(TransformTest, FindSkipsInactiveObjects) {
    GameObject* a = NewObject("a");
    a->SetTag("Star");
    GameObject* b = NewObject("b");
    b->SetTag("Star");
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Star").size(), 1u);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Star"), a);
}
