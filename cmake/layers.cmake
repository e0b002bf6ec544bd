# The code's layers, lowest first. Folders in one layer are peers: none includes another. A source
# file includes headers of its own folder and of lower layers only; the backend folders below
# platform/ (the outside libraries) are included only by app/, tools/ and the tests, benchmarks
# and fuzz targets. CONVENTIONS.md draws the picture.
set(GRUMKIN_LAYERS
  "platform"                # the engine, its interfaces, the UI toolkit
  "text"                    # Arabic labels
  "table"                   # the card table, its seats and the glides
  "game"                    # the rules, the turn cycle, the kept game
  "ads results menus"       # the ads, the result panel, the menus
  "scenes"                  # the scenes built from all of the above
  "sim view"                # the simulator and bots; painting, keyboard and announcements
  "app tools")              # the programs, and the only place that picks backends
set(GRUMKIN_BACKEND_DIRS
  platform/curl platform/desktop platform/fribidi platform/headless platform/house_ads
  platform/sdl platform/sqlite platform/web)
# Folders that may include anything.
set(GRUMKIN_UNLAYERED_DIRS tests bench fuzz)
