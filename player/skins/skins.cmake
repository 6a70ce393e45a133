# The skins that ship. Each one is the same player source compiled with its own look: where the
# playlist sits (right, left, bottom, or over the video), whether the control bar lies below or
# over the video, the bar height, corner rounding and a title strip. The settings file of each
# skin (colours, names, sizes) is written by make-skin-settings.py.
set(BRIVO_SKINS ZEMBRA001 ZEMBRA002 ZEMBRA003 ZEMBRA004 ZEMBRA005 ZEMBRA006)

set(BRIVO_SKIN_ZEMBRA001_HEADER 720:360:30:16171D)
set(BRIVO_SKIN_ZEMBRA001_LOOK playlist=right bar=below barh=30 radius=4 titlebar=0)

set(BRIVO_SKIN_ZEMBRA002_HEADER 480:540:30:F2F2F2)
set(BRIVO_SKIN_ZEMBRA002_LOOK playlist=bottom bar=below barh=32 radius=6 titlebar=1)

set(BRIVO_SKIN_ZEMBRA003_HEADER 640:360:30:000000)
set(BRIVO_SKIN_ZEMBRA003_LOOK playlist=overlay bar=overlay barh=36 radius=0 titlebar=0)

set(BRIVO_SKIN_ZEMBRA004_HEADER 700:400:30:3282B8)
set(BRIVO_SKIN_ZEMBRA004_LOOK playlist=left bar=below barh=28 radius=12 titlebar=1)

set(BRIVO_SKIN_ZEMBRA005_HEADER 400:300:30:FFFFFF)
set(BRIVO_SKIN_ZEMBRA005_LOOK playlist=overlay bar=below barh=24 radius=3 titlebar=0)

set(BRIVO_SKIN_ZEMBRA006_HEADER 800:450:30:2D3436)
set(BRIVO_SKIN_ZEMBRA006_LOOK playlist=right bar=overlay barh=34 radius=8 titlebar=1)
