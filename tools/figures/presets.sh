# The graphics presets the figures and the preset screenshots use. The game names three
# qualities (low, medium, high) for its textures and shadows; its defaults are everything on.
# Sourced by the scripts in this folder.
PRESETS=(low medium high "everything on")
PRESET_SETTINGS=(
    '<Texture quality="0"/><Shadow enable="true" quality="0"/><LightMaps enable="false"/><Vegetation enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="false"/>'
    '<Texture quality="1"/><Shadow enable="true" quality="1"/><LightMaps enable="true"/><Vegetation enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="false"/>'
    '<Texture quality="2"/><Shadow enable="true" quality="2"/><LightMaps enable="true"/><Vegetation enable="true"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="true"/>'
    ''
)
