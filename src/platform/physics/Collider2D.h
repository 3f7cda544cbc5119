// 2D colliders: box, circle, edge and convex polygon shapes, solid or
// trigger, and the record a collision callback receives.
//
// Rules:
// - A collider joins the body of the Rigidbody2D on its object or nearest
//   parent; without one it is a static body of its own, which follows its
//   transform (moving it is a teleport).
// - Shape fields (size, radius, points, offset, isTrigger) may change at
//   any time; the shape is rebuilt before the next step or query.
// - A disabled collider, or one on an inactive object, is out of the
//   simulation; its ongoing contacts end (exit callbacks follow).
// - Sizes scale with the object's scale.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Bounds.h"

class b2Body;
class b2Fixture;
struct b2Transform;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Rigidbody2D* attachedRigidbody() const;
  // World-space bounds of the shape.
  Bounds bounds() const;
  bool OverlapPoint(Vector2 worldPoint) const;
  // True while this collider touches (or overlaps, for triggers) the other.
  bool IsTouching(const Collider2D* other) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- engine side -------------------------------------------------------------
  // Rebuilds fixtures on the right body from the current fields and transform.
  void Rebuild();
  void RemoveFixtures();
  // Before a step or query: notices shape changes and teleports of an own static body.
  void SyncToBody();
  // Around the simulation's translating the body's object (nothing else): a
  // collider whose scale and place were measured for its transform as it was
  // stays measured, since a translation of the whole body changes neither.
  bool PlacementCurrent() const;
  void KeepPlacementThroughTranslation();
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  b2Body* body() const { return body_; }
  bool ownsBody() const { return ownsBody_; }
  static Collider2D* FromFixture(const b2Fixture* f);
  // The physics world is going away first: drop every Box2D pointer.
  void ForgetWorld();

  // ---- scene data --------------------------------------------------------------
  bool isTrigger = false;
  Vector2 offset{};
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;

  static void Fields(FieldList& f);

 protected:
  // Shapes in the collider object's local units (offset and scale applied by
  // the caller through `toBody`, which maps collider-local points to the body).
  struct ShapeSink {
    virtual ~ShapeSink() = default;
    virtual void Polygon(const std::vector<Vector2>& localPoints, float radius) = 0;
    virtual void Circle(Vector2 localCenter, float radius) = 0;
    virtual void Chain(const std::vector<Vector2>& localPoints, float radius) = 0;
  };
  virtual void EmitShapes(ShapeSink& sink) const = 0;
  // The subclass's own shape fields against those of the last build (checked
  // before every step, so without allocating), and keeping them at a build.
  virtual bool ShapeChanged() const = 0;
  virtual void KeepShape() = 0;

 private:
  // What the fixtures were built from, beyond the subclass's shape fields.
  // The parts that come from transforms (scale, place on a parent's body) are
  // only recomputed when the transform's move serial says it or a parent moved.
  struct Built {
    bool isTrigger = false;
    Vector2 offset{};
    float density = 0, friction = 0, bounciness = 0;
    Vector2 scale{};
    bool onParentBody = false;  // the body's component sits on a parent object
    Vector2 placeOnBody{};
    float turnOnBody = 0;
    uint32_t moveSerial = 0;
  };
  void MeasurePlacement(Built& b) const;
  bool NeedsRebuild();
  b2Body* ChooseBody(bool& owns, Rigidbody2D*& rb);

  b2Body* body_ = nullptr;
  bool ownsBody_ = false;
  Ref<Rigidbody2D> rigidbody_;
  std::vector<b2Fixture*> fixtures_;
  Built built_;
  uint32_t syncedSerial_ = 0;
  bool rebuilding_ = false;  // a body being made may ask this collider to rebuild again
};

class BoxCollider2D : public Collider2D {
  ZUPI_COMPONENT(BoxCollider2D)
 public:
  Vector2 size{1, 1};
  float edgeRadius = 0;
  static void Fields(FieldList& f);

 protected:
  void EmitShapes(ShapeSink& sink) const override;
  bool ShapeChanged() const override;
  void KeepShape() override;

 private:
  Vector2 builtSize_{};
  float builtEdgeRadius_ = 0;
};

class CircleCollider2D : public Collider2D {
  ZUPI_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  static void Fields(FieldList& f);

 protected:
  void EmitShapes(ShapeSink& sink) const override;
  bool ShapeChanged() const override;
  void KeepShape() override;

 private:
  float builtRadius_ = 0;
};

// An open line of segments (a floor, a one-sided ledge).
class EdgeCollider2D : public Collider2D {
  ZUPI_COMPONENT(EdgeCollider2D)
 public:
  std::vector<Vector2> points{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius = 0;
  static void Fields(FieldList& f);

 protected:
  void EmitShapes(ShapeSink& sink) const override;
  bool ShapeChanged() const override;
  void KeepShape() override;

 private:
  std::vector<Vector2> builtPoints_;
  float builtEdgeRadius_ = 0;
};

// A convex outline (up to 8 points; a concave list is reduced to its hull).
// With no points it takes the outline of the object's sprite.
class PolygonCollider2D : public Collider2D {
  ZUPI_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vector2> points;
  static void Fields(FieldList& f);

 protected:
  void EmitShapes(ShapeSink& sink) const override;
  bool ShapeChanged() const override;
  void KeepShape() override;

 private:
  std::vector<Vector2> builtPoints_;
  const void* builtSprite_ = nullptr;  // the sprite outlined when there are no points
};

struct ContactPoint2D {
  Vector2 point{};
  Vector2 normal{};  // points from the other collider towards the receiver
  float separation = 0;
};

// What OnCollisionEnter2D / OnCollisionExit2D receive. Pointers are valid
// during the callback only.
struct Collision2D {
  Collider2D* collider = nullptr;        // the other object's collider
  Collider2D* otherCollider = nullptr;   // the receiver's own collider
  GameObject* gameObject = nullptr;      // the other object
  Rigidbody2D* rigidbody = nullptr;      // the other object's body, if any
  Vector2 relativeVelocity{};            // other's velocity minus the receiver's
  std::vector<ContactPoint2D> contacts;  // empty on exit

  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint2D GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
  Vector2 normal() const { return contacts.empty() ? Vector2{} : contacts[0].normal; }
};

}  // namespace engine
