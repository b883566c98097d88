# Shared by the scripts that lay a track in the editor with the mouse. Source it after
# game_harness.sh.

# The editor draws its cells itself over two windows of its layout: the track pane, 20 x 16
# cells, and the palette, 5 x 10. Cell ($1, $2) counts from the top left.
grid_cell() { click_button EditorMenu.xml TrackGridPaneDummy "$(awk "BEGIN{print ($1 + 0.5) / 20}")" "$(awk "BEGIN{print ($2 + 0.5) / 16}")"; }
palette_cell() { click_button EditorMenu.xml SelectorGridPaneDummy "$(awk "BEGIN{print ($1 + 0.5) / 5}")" "$(awk "BEGIN{print ($2 + 0.5) / 10}")"; }
# The track pane's pixel rectangle (x y w h) at 1024 x 768.
TRACK_PANE="21 24 613 490"

# Six tiles up the track pane's column 5: the start at the bottom, driven towards the top, two
# straights, a checkpoint, a straight and the finish.
lay_straight_track() {
    palette_cell 0 2; grid_cell 5 9   # Start
    palette_cell 0 0; grid_cell 5 8   # Straight
    grid_cell 5 7
    palette_cell 3 2; grid_cell 5 6   # Checkpoint
    palette_cell 0 0; grid_cell 5 5   # Straight
    palette_cell 1 2; grid_cell 5 4   # Finish
}
