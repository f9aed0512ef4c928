#pragma once

#include "model/CabinetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A cabinet seen from the listening position with a microphone on a stand in
// front of it. The user drags the microphone inside the floor trapezoid;
// distance (0 at the cabinet, 1 at the near edge) and center (0 on the
// speaker's axis at the right edge, 1 on the left edge) describe the position.
// For the Lumo types a room picture lies behind, changed by a cross-fade.
class MicPositioner : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void micPositionChanged (MicPositioner* positioner) = 0;
    };

    MicPositioner();
    ~MicPositioner() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void setCabinet (CabinetInfo cabinet);
    void setCabinetInfo (CabinetInfo cabinet);
    void setCatalogueCabinet (CabinetInfo cabinet);
    void setMicrophone (int microphone, int table);
    void setMicrophoneType (int type);
    void setFrontBack (int view);
    void setDistance (int percent);
    void setCenter (int percent);
    void setDistanceNormalised (float value);
    void setCenterNormalised (float value);
    // Sets the distance and center knobs (percent) from the microphone, their
    // listeners told at once: a refresh from the device landing before a later
    // notification would put the drag back and the device would not hear it.
    void moveKnobs (juce::Slider& distanceKnob, juce::Slider& centerKnob);
    void setRoomImage (const juce::Image& image);
    void setRoomVisible (bool visible);
    // Ends a running cross-fade of the room at its end state, for a picture
    // of the page taken at once.
    void finishRoomFade();
    juce::Image getTopImage() const;
    void refresh();

    float distance = 0.0f, center = 0.0f, scaleFactor = 0.0f;

    // Read by tests and owners: the handle, the trapezoid and the hot zone.
    struct Geometry
    {
        int right = 0, top = 0, bottom = 0, leftBottom = 0, leftTop = 0;
        int widthTop = 0, widthBottom = 0, height = 0;
        int widthAt (int y) const;
    };
    const Geometry& geometry() const noexcept { return mGeo; }
    juce::Point<int> getHandle() const noexcept { return mHandle; }
    juce::Rectangle<int> getHotZone() const;
    // Where the stand's three pieces go: its top, its one stretched row
    // (empty unless the floor lies below the microphone) and its foot.
    struct StandPieces
    {
        juce::Rectangle<int> top, stretch, foot;
    };
    StandPieces getStandPieces() const;
    const CabinetInfo& getCabinetRecord() const noexcept { return mRecord; }
    int getMicrophoneType() const noexcept { return mMicType; }
    int getView() const noexcept { return mView; }
    bool isDragging() const noexcept { return mDragging != 0; }
    const juce::Image& getLayerImage() const noexcept { return mLayerImage; }
    float getMicrophoneAngle() const noexcept { return mAngle; }
    juce::ImageComponent* getRoomComponent (int which) const { return which == 0 ? mRoomA.get() : mRoomB.get(); }
    juce::ImageComponent* getFloorOverlay() const { return mFloor.get(); }

private:
    void updateTrapezoid();
    void updateGeometry();
    void placeHandle();
    void renderLayer();
    void loadViewPicture();
    void valuesFromHandle();
    void notifyListeners();
    void crossFadeRoom();
    bool inHotZone (juce::Point<int> p) const;
    static bool isRXType();
    static bool isLumoType();
    float k() const;
    float g() const;

    juce::ListenerList<Listener> mListeners;
    juce::String mShownName;
    int mShownLayout = 0;
    int mShownInstrument = 0;
    CabinetInfo mRecord;
    bool mShownOpen = false;
    std::unique_ptr<juce::ImageComponent> mRoomA, mRoomB, mFloor, mLayer;
    juce::Image mCustomRoom, mDefaultRoom, mLayerImage;
    bool mRoomVisible = false;
    juce::ComponentAnimator mAnimator;
    juce::Image mStandImage, mViewImage, mMicImage;
    int mMicIndex = 0, mMicType = 1, mMicTable = 0;
    juce::Rectangle<int> mStand;
    juce::AffineTransform mMicTransform;
    float mAngle = 0.0f;
    int mView = 0;
    int mDragging = 0;
    Geometry mGeo;
    juce::Point<int> mHandle, mDragOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicPositioner)
};
