# The resource script: copied into the game folder as "effects/effects.as". Its compiled cache
# (effects/effects.bc) is made by the game at its first start and is never part of the data set.
rw_content_copy(effects/effects.as effects/effects.as)
